import { nextTick, onBeforeUnmount, watch, type Ref } from 'vue'

/**
 * Calls `onNear` while `marker` is within `marginPx` of the viewport. The observer reports only
 * changes, so after every call the marker is observed afresh: a step that still leaves the marker
 * in reach (a tall window) is followed by the next one.
 */
export function useEndMarker(marker: Ref<HTMLElement | null>, onNear: () => boolean, marginPx = 200) {
  if (typeof IntersectionObserver === 'undefined') return
  const observer = new IntersectionObserver(
    (records) => {
      if (!records.some((r) => r.isIntersecting)) return
      if (!onNear()) return
      void nextTick(() => {
        const el = marker.value
        if (!el) return
        observer.unobserve(el)
        observer.observe(el)
      })
    },
    { rootMargin: `0px 0px ${marginPx}px 0px` },
  )
  watch(
    marker,
    (el, previous) => {
      if (previous) observer.unobserve(previous)
      if (el) observer.observe(el)
    },
    { immediate: true, flush: 'post' },
  )
  onBeforeUnmount(() => observer.disconnect())
}
