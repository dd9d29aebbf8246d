// The game sections beside progress and achievements, as a player sees them on a laptop and a
// phone, light and dark: "Об игре" as a page of its own and the sections still to come. Pictures
// go to build/screenshots/look.
import { mkdirSync } from 'node:fs'
import path from 'node:path'
import type { BrowserContextOptions, Page } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { animationsDone, axeViolations } from '../support/axe.js'
import { closeBrowser, newPage } from '../support/browser.js'
import { laptop, PHONE, SHOTS } from '../support/look.js'
import { startService, type RunningService } from '../support/service.js'
import { setNightmode, startSignedIn } from '../support/session.js'

let service: RunningService

beforeAll(async () => {
  service = await startService()
  mkdirSync(SHOTS, { recursive: true })
})

afterAll(async () => {
  await closeBrowser()
  await service?.stop()
})

const GAME = 42
const SIZES: [string, BrowserContextOptions][] = [
  ['laptop', laptop()],
  ['phone', PHONE],
]

async function open(size: BrowserContextOptions, dark: boolean): Promise<Page> {
  const page = await newPage(undefined, size)
  await setNightmode(service, await startSignedIn(page, service, 'player'), dark)
  return page
}

async function look(page: Page, name: string): Promise<string[]> {
  await page.waitForLoadState('networkidle')
  await animationsDone(page)
  await page.screenshot({ path: path.join(SHOTS, `${name}.png`), fullPage: true })
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth)
  expect(overflow, name).toBeLessThanOrEqual(0)
  return (await axeViolations(page)).map((v) => `${name}: ${v.id} ${v.nodes.slice(0, 2).join(' | ')}`)
}

describe.each([
  ['light', false],
  ['dark', true],
])('in the %s theme', (theme, dark) => {
  it.each(SIZES)('"Об игре" on a %s is a page of cards, side by side only where they fit', async (size, options) => {
    const page = await open(options, dark)
    const record = await (await fetch(`${service.apiBase}/api/game/public/${GAME}`)).json()
    await page.goto(`${service.webBase}/games/${GAME}/about-the-game`)
    await page.getByTestId('game-about').waitFor()
    expect(await look(page, `game-about-${size}-${theme}`)).toEqual([])

    // What the record says is on the page, in words, not as its JSON.
    const text = await page.getByTestId('game-about').innerText()
    expect(text).toContain(record.description)
    for (const theme of record.themes) expect(text).toContain(theme.title)
    for (const developer of record.developers) expect(text).toContain(developer.title)
    expect(text).not.toMatch(/[{}]|"id"/)
    const platforms = await page.getByTestId('about-platforms').locator('li').allInnerTexts()
    expect(platforms.length).toBe(Object.keys(record.platform_achievements).length)
    // Each platform's name and count fit its tile rather than running out of it.
    const spilling = await page.getByTestId('about-platforms').locator('li').evaluateAll((list) => list.filter((li) => li.scrollWidth > li.clientWidth + 1).length)
    expect(spilling).toBe(0)

    // The facts stand beside the description on a laptop and below it on a phone.
    const description = (await page.getByTestId('about-description').boundingBox())!
    const facts = (await page.getByTestId('about-facts').boundingBox())!
    if (size === 'laptop') expect(facts.x).toBeGreaterThan(description.x + description.width)
    else expect(facts.y).toBeGreaterThan(description.y + description.height)
    await page.context().close()
  })

  it.each(SIZES)('a section still to come on a %s says so and leads on', async (size, options) => {
    const page = await open(options, dark)
    await page.goto(`${service.webBase}/games/${GAME}/walkthrough`)
    const soon = page.getByTestId('section-soon')
    await soon.waitFor()
    expect(await look(page, `game-section-soon-${size}-${theme}`)).toEqual([])
    expect(await soon.getByText('Раздел скоро появится').count()).toBe(1)
    // Both ways on are in sight on the first screen, and one takes the player to the progress.
    for (const name of ['Мой прогресс', 'Достижения']) {
      const where = (await soon.getByRole('link', { name }).boundingBox())!
      expect(where.x + where.width, name).toBeLessThanOrEqual(options.viewport!.width)
    }
    await soon.getByRole('link', { name: 'Мой прогресс' }).click()
    await page.waitForURL(`${service.webBase}/games/${GAME}/my-progress`)
    await page.context().close()
  })
})
