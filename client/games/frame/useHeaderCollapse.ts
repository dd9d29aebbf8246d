import { onBeforeUnmount, onMounted, ref } from 'vue'

export const SCROLL_CONTAINER_SELECTOR = '.main-content'

export interface HeaderCollapseOptions {
  /** The page's scroll container; the element with class "main-content" by default. */
  container?: () => HTMLElement | null
  window?: Window
}

/**
 * Collapses the game header once the content has been scrolled down, and keeps it collapsed for
 * the rest of the page's life. Scroll events are handled through passive listeners and at most
 * once per animation frame. The window is watched as well, for layouts where the document itself
 * scrolls rather than a container.
 */
export function useHeaderCollapse(options: HeaderCollapseOptions = {}) {
  const win = options.window ?? window
  const findContainer = options.container ?? (() => win.document.querySelector<HTMLElement>(SCROLL_CONTAINER_SELECTOR))
  const collapsed = ref(false)

  let container: HTMLElement | null = null
  let frame: number | null = null

  function check() {
    frame = null
    if (collapsed.value) return
    if ((container?.scrollTop ?? 0) > 0 || win.scrollY > 0) {
      collapsed.value = true
      detach()
    }
  }

  function onScroll() {
    if (frame !== null) return
    frame = win.requestAnimationFrame(check)
  }

  function detach() {
    container?.removeEventListener('scroll', onScroll)
    win.removeEventListener('scroll', onScroll)
    if (frame !== null) win.cancelAnimationFrame(frame)
    frame = null
  }

  onMounted(() => {
    container = findContainer()
    container?.addEventListener('scroll', onScroll, { passive: true })
    win.addEventListener('scroll', onScroll, { passive: true })
    // Read on the next frame, not now: reading a scroll offset while the page is still being put
    // together makes the browser lay it all out an extra time.
    onScroll()
  })

  onBeforeUnmount(detach)

  return { collapsed }
}
