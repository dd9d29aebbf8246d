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
 * Whether the window is scrolled to the top, kept from its scroll events: asked while the next page
 * is being drawn, the window itself would first lay that page out.
 */
let windowAtTop = true
if (typeof window !== 'undefined') {
  window.addEventListener('scroll', () => (windowAtTop = window.scrollY === 0), { passive: true })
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
  return windowAtTop ? false : { top: 0 }
}
