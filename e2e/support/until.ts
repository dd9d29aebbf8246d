// Waiting on something outside the page (a driver, a desktop daemon, the shell's address) that
// has no event to await: asked again every 200 ms, its last error kept for the timeout's message.

/** Asks `attempt` until it answers something other than undefined, or throws once time is up. */
export async function until<T>(what: string, attempt: () => Promise<T | undefined> | T | undefined, timeoutMs = 20_000): Promise<T> {
  const end = Date.now() + timeoutMs
  let last: unknown
  while (Date.now() < end) {
    try {
      const value = await attempt()
      if (value !== undefined) return value
    } catch (error) {
      last = error
    }
    await new Promise((r) => setTimeout(r, 200))
  }
  throw new Error(`timed out waiting for ${what}${last ? `: ${String(last)}` : ''}`)
}
