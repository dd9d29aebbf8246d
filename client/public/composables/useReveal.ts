import { nextTick, onBeforeUnmount, onMounted, ref, readonly } from 'vue'
import { prefersReducedMotion } from '../model/motion'

export const REVEALED = 'revealed'

/**
 * Fades the page's elements of `selector` in as they scroll into view. Without an observer, or
 * when the user asked for less motion, everything is shown at once.
 */
export function useReveal(selector = '.reveal') {
  const immediate = ref(false)
  let observer: IntersectionObserver | null = null

  onMounted(async () => {
    await nextTick()
    const elements = [...document.querySelectorAll(selector)]
    if (typeof IntersectionObserver === 'undefined' || prefersReducedMotion()) {
      immediate.value = true
      for (const el of elements) el.classList.add(REVEALED)
      return
    }
    observer = new IntersectionObserver(
      (entries, own) => {
        for (const entry of entries) {
          if (!entry.isIntersecting) continue
          entry.target.classList.add(REVEALED)
          own.unobserve(entry.target)
        }
      },
      { threshold: 0.12, rootMargin: '0px 0px -8% 0px' },
    )
    for (const el of elements) observer.observe(el)
  })

  onBeforeUnmount(() => {
    observer?.disconnect()
    observer = null
  })

  /** True when everything was shown at once, without animation. */
  return { immediate: readonly(immediate) }
}
