// Waiting points for work that must not hold the page: a cache write waits until the page is idle,
// a long read gives the page its turn between its pieces.

/** Resolves when the page has nothing else to do, or after `timeoutMs` at the latest. */
export function whenIdle(timeoutMs = 2000): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestIdleCallback === 'function') requestIdleCallback(() => resolve(), { timeout: timeoutMs })
    // Engines without idle callbacks: after the next frame has had its chance.
    else setTimeout(resolve, 50)
  })
}

/** Resolves in a task of its own, after whatever the page had queued (input, a frame). */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0))
}
