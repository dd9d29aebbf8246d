const REDUCE = '(prefers-reduced-motion: reduce)'

/** Whether the user asked the system for less motion; false where the web view cannot tell. */
export function prefersReducedMotion(): boolean {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function'
    ? window.matchMedia(REDUCE).matches
    : false
}

/**
 * Calls `onChange` now and whenever it changes with whether decoration may move: not while the page
 * is hidden (another tab, a minimised or hidden window) and not when less motion is asked for.
 * Returns the function that stops listening.
 */
export function watchMayAnimate(onChange: (may: boolean) => void): () => void {
  const query = typeof window.matchMedia === 'function' ? window.matchMedia(REDUCE) : null
  const update = () => onChange(document.visibilityState !== 'hidden' && !query?.matches)
  document.addEventListener('visibilitychange', update)
  query?.addEventListener?.('change', update)
  update()
  return () => {
    document.removeEventListener('visibilitychange', update)
    query?.removeEventListener?.('change', update)
  }
}
