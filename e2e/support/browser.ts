// Debian's Chromium driven by playwright-core, isolated from the machine: headless, no sandbox
// (tests run as root), no background traffic, and a fresh profile for every launch.
import { chromium, type Browser, type BrowserContextOptions, type Page } from 'playwright-core'

export const CHROMIUM_PATH = '/usr/bin/chromium'

const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
]

let shared: Browser | null = null

/**
 * A new headless Chromium. Playwright gives every launch its own temporary user data folder and
 * removes it on close, so no state leaks between runs.
 */
export async function launchBrowser(): Promise<Browser> {
  return chromium.launch({ executablePath: CHROMIUM_PATH, headless: true, args: CHROMIUM_ARGS })
}

/**
 * A page in its own browser context (own storage and cookies) of the given browser, or of one
 * browser shared by the test file, launched on first use. Close the shared one with closeBrowser().
 */
export async function newPage(browser?: Browser, options: BrowserContextOptions = {}): Promise<Page> {
  const owner = browser ?? (shared ??= await launchBrowser())
  const context = await owner.newContext({ viewport: { width: 1280, height: 800 }, locale: 'ru-RU', ...options })
  return context.newPage()
}

export async function closeBrowser(): Promise<void> {
  const b = shared
  shared = null
  await b?.close()
}
