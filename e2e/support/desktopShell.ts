// The real desktop shell driven by WebKitWebDriver: the test build of the program (automation
// compiled in) on a private Xvfb display and session bus, with a fresh home. The WebDriver
// session's browsing context is the shell's own main window.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process'
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { repoRoot } from './service.js'
import { until } from './until.js'

// VANTOR_E2E_SHELL_PROGRAM runs the tests against another build of the test program.
export const automationProgram =
  process.env.VANTOR_E2E_SHELL_PROGRAM ?? path.join(repoRoot, 'build', 'shell', 'test-bin', 'vantor-desktop-automation')
export const WEBDRIVER = '/usr/bin/WebKitWebDriver'
const withDisplay = path.join(repoRoot, 'scripts', 'with-display')

// The W3C WebDriver element reference key.
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf'

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer()
    server.once('error', reject)
    server.listen(0, '127.0.0.1', () => {
      const address = server.address()
      const port = typeof address === 'object' && address ? address.port : 0
      server.close(() => resolve(port))
    })
  })
}

export interface ShellSession {
  /** A WebDriver command against the session; resolves with `value`, throws on a WebDriver error. */
  command<T = unknown>(method: 'GET' | 'POST' | 'DELETE', route: string, body?: unknown): Promise<T>
  url(): Promise<string>
  /** The first element matching a CSS selector, waiting for it to appear. */
  find(css: string, timeoutMs?: number): Promise<string>
  findByText(tag: string, text: string, timeoutMs?: number): Promise<string>
  click(element: string): Promise<void>
  text(element: string): Promise<string>
  waitForUrl(predicate: (url: string) => boolean, timeoutMs?: number): Promise<string>
  output(): string
  /**
   * Saves the private X display as a PNG, as the user would see it. (WebDriver's own screenshot
   * waits for the next frame, which a page at rest under Xvfb never draws.)
   */
  screenshot(file: string): void
  /** The environment of the shell's private session: its X display and session bus, for helpers run beside it. */
  sessionEnv(): Record<string, string>
  close(): Promise<void>
}

// The display the session's processes run on, with its access key and its session bus:
// xvfb-run and dbus-run-session chose them for them.
function sessionOf(home: string): { DISPLAY: string; XAUTHORITY?: string; DBUS_SESSION_BUS_ADDRESS?: string } {
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue
    try {
      const env = readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0')
      const value = (name: string) => env.find((entry) => entry.startsWith(`${name}=`))?.slice(name.length + 1)
      const display = value('DISPLAY')
      const bus = value('DBUS_SESSION_BUS_ADDRESS')
      if (display && bus && env.includes(`HOME=${home}`)) return { DISPLAY: display, XAUTHORITY: value('XAUTHORITY'), DBUS_SESSION_BUS_ADDRESS: bus }
    } catch {
      // gone, or not ours to read
    }
  }
  throw new Error('the shell session has no X display')
}

function displayOf(home: string): { DISPLAY: string; XAUTHORITY?: string } {
  const { DISPLAY, XAUTHORITY } = sessionOf(home)
  return { DISPLAY, XAUTHORITY }
}

export interface StartShellOptions {
  /** Extra environment for the driver and the program it starts. */
  env?: Record<string, string>
  /**
   * Fills the fresh home before the program starts (a made-up Steam folder, desktop entries under
   * `data/applications`, `config/mimeapps.list`); XDG_DATA_HOME is `data` and XDG_CONFIG_HOME `config` there.
   */
  prepareHome?: (home: string) => void | Promise<void>
}

export async function startShell(options: StartShellOptions = {}): Promise<ShellSession> {
  for (const needed of [automationProgram, WEBDRIVER]) {
    if (!existsSync(needed)) throw new Error(`${needed} is missing: build the shell (make build) and run scripts/bootstrap.`)
  }
  const home = mkdtempSync(path.join(tmpdir(), 'vantor-shell-e2e-'))
  try {
    await options.prepareHome?.(home)
  } catch (error) {
    rmSync(home, { recursive: true, force: true })
    throw error
  }
  const port = await freePort()
  let output = ''
  // Its own process group, so that the display, the bus, the driver and the shell end together.
  const driver: ChildProcess = spawn(withDisplay, [WEBDRIVER, `--port=${port}`], {
    detached: true,
    stdio: ['ignore', 'pipe', 'pipe'],
    env: {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: path.join(home, 'data'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
      XDG_CONFIG_HOME: path.join(home, 'config'),
      ...options.env,
    },
  })
  driver.stdout!.on('data', (d) => (output += d))
  driver.stderr!.on('data', (d) => (output += d))
  const base = `http://127.0.0.1:${port}`

  const stop = () => {
    try {
      if (driver.pid) process.kill(-driver.pid, 'SIGKILL')
    } catch {
      // already gone
    }
    rmSync(home, { recursive: true, force: true })
  }

  try {
    await until('WebKitWebDriver to listen', async () => {
      const res = await fetch(`${base}/status`, { signal: AbortSignal.timeout(5_000) })
      return res.ok ? true : undefined
    }, 30_000)
    const created = await fetch(`${base}/session`, {
      method: 'POST',
      signal: AbortSignal.timeout(60_000),
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: automationProgram, args: [] } } },
      }),
    })
    const createdBody = (await created.json()) as { value: { sessionId?: string; message?: string } }
    const sessionId = createdBody.value.sessionId
    if (!sessionId) throw new Error(`no WebDriver session: ${JSON.stringify(createdBody)}\n${output}`)

    const command = async <T>(method: 'GET' | 'POST' | 'DELETE', route: string, body?: unknown): Promise<T> => {
      const res = await fetch(`${base}/session/${sessionId}${route}`, {
        method,
        signal: AbortSignal.timeout(30_000),
        headers: body === undefined ? undefined : { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      })
      const json = (await res.json()) as { value: T & { error?: string; message?: string } }
      if (!res.ok) throw new Error(`${method} ${route}: ${json.value?.error} ${json.value?.message}`)
      return json.value
    }
    const findOnce = async (using: string, value: string) =>
      (await command<Record<string, string>>('POST', '/element', { using, value }))[ELEMENT]
    const session: ShellSession = {
      command,
      url: () => command<string>('GET', '/url'),
      find: (css, timeoutMs = 20_000) => until(`element ${css}`, () => findOnce('css selector', css), timeoutMs),
      findByText: (tag, text, timeoutMs = 20_000) =>
        until(
          `${tag} "${text}"`,
          () => findOnce('xpath', `//${tag}[contains(normalize-space(.), ${JSON.stringify(text)})]`),
          timeoutMs,
        ),
      click: async (element) => {
        await command('POST', `/element/${element}/click`, {})
      },
      text: (element) => command<string>('GET', `/element/${element}/text`),
      waitForUrl: (predicate, timeoutMs = 20_000) =>
        until(
          'the address',
          async () => {
            const url = await command<string>('GET', '/url')
            return predicate(url) ? url : undefined
          },
          timeoutMs,
        ),
      output: () => output,
      screenshot: (file) => {
        execFileSync('/usr/bin/import', ['-window', 'root', file], {
          env: { ...process.env, ...displayOf(home) },
          stdio: ['ignore', 'ignore', 'pipe'],
        })
      },
      sessionEnv: () => {
        const found = sessionOf(home)
        return Object.fromEntries(Object.entries({ ...found, HOME: home }).filter((e): e is [string, string] => e[1] !== undefined))
      },
      close: async () => {
        try {
          await command('DELETE', '')
        } catch {
          // the session may already be gone with the program
        }
        stop()
      },
    }
    return session
  } catch (error) {
    stop()
    throw error
  }
}
