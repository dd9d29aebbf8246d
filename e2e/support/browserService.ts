// A fresh local service for a file of browser tests: it starts before the file's tests (with the
// screenshots folder in place) and ends after them, together with the file's shared Chromium.
import { mkdirSync } from 'node:fs'
import { afterAll, beforeAll } from 'vitest'
import { closeBrowser } from './browser.js'
import { SHOTS } from './look.js'
import { startService, type RunningService, type StartServiceOptions } from './service.js'

/**
 * The file's running service. The answer stands for the service started in beforeAll, so it can be
 * kept in a constant at the top of the file and passed on as it is; using it before then throws.
 */
export function useBrowserService(options: StartServiceOptions = {}): RunningService {
  let running: RunningService | undefined

  beforeAll(async () => {
    running = await startService(options)
    mkdirSync(SHOTS, { recursive: true })
  })

  afterAll(async () => {
    await closeBrowser()
    await running?.stop()
  })

  return new Proxy({} as RunningService, {
    get(_, key) {
      if (!running) throw new Error('the service is used before its start-up ran')
      return Reflect.get(running, key)
    },
  })
}
