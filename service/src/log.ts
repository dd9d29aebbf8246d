// One line per event on standard output. Request lines carry the path only, never the query:
// the query of the notification socket holds the access token, and sign-on URLs hold codes.
export interface Logger {
  info(message: string): void
  error(message: string): void
  request(method: string, path: string, status: number, ms: number): void
  /** Whether request lines are written at all (when not, nothing needs to gather them). */
  readonly requests: boolean
}

export function createLogger(logRequests: boolean): Logger {
  const stamp = () => new Date().toISOString()
  return {
    requests: logRequests,
    info: (message) => console.log(`${stamp()} ${message}`),
    error: (message) => console.error(`${stamp()} ${message}`),
    request: (method, path, status, ms) => {
      if (logRequests) console.log(`${stamp()} ${method} ${path} ${status} ${ms}ms`)
    },
  }
}

export const silentLogger: Logger = { requests: false, info: () => {}, error: () => {}, request: () => {} }
