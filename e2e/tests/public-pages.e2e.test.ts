// The public pages in Chromium: an anonymous visitor's wait kept across a reload by the
// service's cookie, and the pages as a person sees them on a laptop and a phone, light and dark,
// saved under build/screenshots/look.
import { mkdirSync } from 'node:fs'
import path from 'node:path'
import type { Page } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { animationsDone } from '../support/axe.js'
import { closeBrowser, newPage } from '../support/browser.js'
import { startService, type RunningService } from '../support/service.js'
import { laptop, PHONE, SHOTS } from '../support/look.js'

let service: RunningService
const shots = SHOTS

beforeAll(async () => {
  service = await startService()
  mkdirSync(shots, { recursive: true })
})

afterAll(async () => {
  await closeBrowser()
  await service?.stop()
})

const LAPTOP = laptop(1280)

const waitButton = (page: Page, slug: string) => page.locator(`[data-project="${slug}"] .wait-button`)

describe('the landing page in a browser', () => {
  it('keeps an anonymous visitor’s wait after a reload', async () => {
    const page = await newPage()
    await page.goto(`${service.webBase}/welcome`)
    const button = waitButton(page, 'tourneys')
    // The count shows once the lists are loaded.
    await page.locator('.wait-button__count').first().waitFor()
    await expect.poll(() => button.getAttribute('aria-pressed')).toBe('false')
    await button.click()
    await expect.poll(() => button.getAttribute('aria-pressed')).toBe('true')
    const count = await button.locator('.wait-button__count').textContent()

    await page.reload()
    await page.locator('.wait-button__count').first().waitFor()
    await expect.poll(() => waitButton(page, 'tourneys').getAttribute('aria-pressed')).toBe('true')
    expect(await waitButton(page, 'tourneys').locator('.wait-button__count').textContent()).toBe(count)
    await page.context().close()
  })
})

describe.each([
  ['light', false],
  ['dark', true],
])('the public pages in the %s theme', (theme, dark) => {
  it.each([
    ['laptop', LAPTOP],
    ['phone', PHONE],
  ])('fit a %s screen', async (size, options) => {
    // Reduced motion shows every revealed block at once, so the whole page is in the picture.
    const page = await newPage(undefined, { ...options, reducedMotion: 'reduce' })
    for (const route of ['welcome', 'about', 'news']) {
      await page.goto(`${service.webBase}/${route}`)
      await page.locator('h1').first().waitFor()
      await page.waitForLoadState('networkidle')
      if (dark) await page.evaluate(() => document.body.classList.add('black-theme'))
      await animationsDone(page)
      // Nothing runs off the side of the screen.
      expect(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth)).toBe(true)
      await page.screenshot({ path: path.join(shots, `public-${route}-${size}-${theme}.png`), fullPage: true })
    }
    await page.context().close()
  })
})
