import type { RouteLocationNormalized, RouterScrollBehavior } from 'vue-router'

function elementOf(hash: string): HTMLElement | null {
  let id = hash.slice(1)
  try {
    id = decodeURIComponent(id)
  } catch {
    // A malformed escape is looked up as written.
  }
  return id ? document.getElementById(id) : null
}

/** Scrolls to the hash's element itself, because scrollIntoView honours the element's scroll margin. */
function toHash(hash: string): false {
  elementOf(hash)?.scrollIntoView()
  return false
}

/*
 * Whether the window was at the top when last looked at, and whether it has moved since. A scroll
 * event only notes the move: reading the position there would make the browser lay out at once
 * whatever the page changed in that frame (a long grid swapping its cards took 40 ms so). It is
 * read when a navigation starts, while the page being left is still laid out; asked while the
 * next page is being drawn, the window would first lay that page out.
 */
let windowAtTop = true
let moved = false
if (typeof window !== 'undefined') {
  window.addEventListener('scroll', () => (moved = true), { passive: true })
}

/** Takes the window's position if it moved since it was last taken. */
export function noteWindowPosition(): void {
  if (!moved) return
  moved = false
  windowAtTop = window.scrollY === 0
}

/**
 * Back and forward restore where the reader was; a hash scrolls to its element; staying on the
 * same page keeps the position; any other page starts at the top (where a window already at the
 * top is left alone).
 */
export const scrollBehavior: RouterScrollBehavior = (
  to: RouteLocationNormalized,
  from: RouteLocationNormalized,
  savedPosition,
) => {
  if (savedPosition) return savedPosition
  if (to.path === from.path) {
    if (to.hash && to.hash !== from.hash) return toHash(to.hash)
    return false
  }
  if (to.hash && elementOf(to.hash)) return toHash(to.hash)
  // Scrolled while the navigation was under way: the position is read now, whatever it costs.
  noteWindowPosition()
  return windowAtTop ? false : { top: 0 }
}
