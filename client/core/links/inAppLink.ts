// In-app links drawn as plain anchors. Long lists draw and recycle many links, and a router link
// resolves its route against the whole route table each time it is drawn; a plain anchor only
// holds its address. A plain left click on one is handed to the router, so the page changes
// without a reload; any other click (a modifier, another button, another window) keeps the
// browser's own meaning, and an address outside the client is never pushed.
import type { Router } from 'vue-router'

/** The address a click on `link` should open inside the client, or null to leave it to the browser. */
export function inAppTarget(event: MouseEvent, link: Element | null | undefined): string | null {
  if (!link || event.defaultPrevented || event.button !== 0) return null
  if (event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) return null
  const target = link.getAttribute('target')
  if (target && target !== '_self') return null
  const href = link.getAttribute('href')
  // Only the client's own paths: "//host" and "scheme:" addresses lead elsewhere.
  if (!href || !href.startsWith('/') || href.startsWith('//')) return null
  return href
}

/** Opens `link` with the router when the click is a plain one on an in-app address; tells whether it did. */
export function followInApp(event: MouseEvent, link: Element | null | undefined, router: Router): boolean {
  const to = inAppTarget(event, link)
  if (to === null) return false
  event.preventDefault()
  void router.push(to)
  return true
}
