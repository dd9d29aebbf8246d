import { onBeforeUnmount, ref } from 'vue'

/** Whether a media query matches, following changes while the caller lives. */
export function useMediaQuery(query: string, win: Window | undefined = globalThis.window) {
  const list = win?.matchMedia?.(query)
  const matches = ref(list?.matches ?? false)
  if (list) {
    const update = (event: MediaQueryListEvent) => (matches.value = event.matches)
    list.addEventListener('change', update)
    onBeforeUnmount(() => list.removeEventListener('change', update))
  }
  return matches
}
