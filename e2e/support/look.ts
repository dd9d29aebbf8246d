// Where the pictures of the client go for a person to look at, and the two screens they are taken on.
import path from 'node:path'
import type { BrowserContextOptions } from 'playwright-core'
import { repoRoot } from './service.js'

export const SHOTS = path.join(repoRoot, 'build', 'screenshots', 'look')

export const PHONE: BrowserContextOptions = {
  viewport: { width: 390, height: 844 },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36',
  isMobile: true,
  hasTouch: true,
}

export const laptop = (width = 1366): BrowserContextOptions => ({ viewport: { width, height: 800 } })
