// One signed-in window of the real shell against a fresh local service, for tests that look at pages
// in the desktop app: the service and the shell start before the file's tests and end after them.
import { mkdirSync } from 'node:fs'
import path from 'node:path'
import { afterAll, beforeAll } from 'vitest'
import { startShell, type ShellSession, type StartShellOptions } from './desktopShell.js'
import { SHOTS } from './look.js'
import { startService, type RunningService } from './service.js'

export interface DesktopPage {
  readonly service: RunningService
  readonly shell: ShellSession
  /** Runs a script in the page (WebDriver's synchronous execute) and answers its result. */
  run<T = unknown>(script: string, args?: unknown[]): Promise<T>
  /** Replaces the stored session with one of the given demo user. */
  signInAs(nickname: string): Promise<void>
  /** Goes to an address of the client and waits for it (and for `ready`, when given). */
  open(address: string, ready?: string, timeoutMs?: number): Promise<void>
  /** Whether each picture matching the selector has loaded. */
  loadedPictures(selector: string): Promise<boolean[]>
  /** Saves the window under build/screenshots/look once pictures and reveal animations settled. */
  shoot(name: string): Promise<void>
}

export function useDesktopPage(options: StartShellOptions = {}): DesktopPage {
  let service: RunningService | undefined
  let shell: ShellSession | undefined

  beforeAll(async () => {
    service = await startService()
    mkdirSync(SHOTS, { recursive: true })
    shell = await startShell(options)
    await shell.waitForUrl((url) => url.startsWith('vantor://localhost/'))
  })

  afterAll(async () => {
    await shell?.close()
    await service?.stop()
  })

  const started = <T>(value: T | undefined): T => {
    if (!value) throw new Error('the desktop page is used before its start-up ran')
    return value
  }
  const run = <T>(script: string, args: unknown[] = []) => started(shell).command<T>('POST', '/execute/sync', { script, args })

  return {
    get service() {
      return started(service)
    },
    get shell() {
      return started(shell)
    },
    run,
    async signInAs(nickname) {
      const token = await started(service).issueToken(nickname)
      await run(`localStorage.clear(); localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: arguments[0] }))`, [
        token,
      ])
    },
    async open(address, ready, timeoutMs = 30_000) {
      await run(`location.assign(arguments[0])`, [address])
      await started(shell).waitForUrl((url) => url === `vantor://localhost${address}`, timeoutMs)
      if (ready) await started(shell).find(ready, timeoutMs)
    },
    loadedPictures: (selector) =>
      run<boolean[]>(`return [...document.querySelectorAll(arguments[0])].map((img) => img.complete && img.naturalWidth > 0)`, [selector]),
    async shoot(name) {
      await new Promise((r) => setTimeout(r, 1500))
      started(shell).screenshot(path.join(SHOTS, `${name}.png`))
    },
  }
}
