// The client as a person sees it on a laptop (1366×800) and a phone (390×844), light and dark:
// what the eye catches first is checked by geometry, and every screen is saved as a picture under
// build/screenshots/look for a person to look at.
import { mkdirSync } from 'node:fs'
import path from 'node:path'
import type { BrowserContextOptions, Page } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { animationsDone, axeViolations } from '../support/axe.js'
import { closeBrowser, newPage } from '../support/browser.js'
import { startService, type RunningService } from '../support/service.js'
import { setNightmode, startSignedIn } from '../support/session.js'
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

const LAPTOP = laptop()

type Box = { x: number; y: number; width: number; height: number }
const box = async (page: Page, selector: string): Promise<Box> => (await page.locator(selector).first().boundingBox())!
const inside = (inner: Box, outer: Box) =>
  inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5 && inner.x + inner.width <= outer.x + outer.width + 0.5 && inner.y + inner.height <= outer.y + outer.height + 0.5

/** A page of the given size, signed in as the player (with the theme saved on the account) or not. */
async function open(size: BrowserContextOptions, dark: boolean, signedIn: boolean): Promise<Page> {
  const page = await newPage(undefined, size)
  if (signedIn) await setNightmode(service, await startSignedIn(page, service, 'player'), dark)
  return page
}

async function settle(page: Page, dark: boolean): Promise<void> {
  await page.waitForLoadState('networkidle')
  // A visitor has no saved theme: the switch's classes stand in for it.
  if (dark) await page.evaluate(() => [document.body, document.documentElement].forEach((el) => el.classList.add('black-theme')))
  await animationsDone(page)
}

const shot = (page: Page, name: string) => page.screenshot({ path: path.join(shots, `${name}.png`) })

describe.each([
  ['light', false],
  ['dark', true],
])('in the %s theme', (theme, dark) => {
  it('the catalogue on a phone keeps the support button in the bottom bar, the search readable and the menu out of sight', async () => {
    const page = await open(PHONE, dark, false)
    await page.goto(`${service.webBase}/games`)
    await page.locator('[data-collection="hours"] [data-testid="game-card"]').first().waitFor()
    await settle(page, dark)
    await shot(page, `catalogue-phone-${theme}`)

    // The floating button rests on the bottom bar, not on the cards above it.
    expect(inside(await box(page, '[data-testid="support-button"]'), await box(page, '[data-testid="mobile-bottom-bar"]'))).toBe(true)
    // The hint chip wraps below the heading rather than squeezing it into a narrow column.
    const heading = await box(page, '.catalogue-search__heading')
    expect(heading.height).toBeLessThan(40)
    // The placeholder fits its box.
    const fits = await page.locator('.catalogue-search input').evaluate((input: HTMLInputElement) => {
      const context = document.createElement('canvas').getContext('2d')!
      const style = getComputedStyle(input)
      context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`
      return context.measureText(input.placeholder).width <= input.clientWidth
    })
    expect(fits).toBe(true)
    // The closed menu panel casts nothing onto the page's left edge and takes no focus.
    const closed = await page.getByTestId('left-bar').evaluate((bar) => {
      const style = getComputedStyle(bar)
      return { visibility: style.visibility, right: bar.getBoundingClientRect().right }
    })
    expect(closed.visibility).toBe('hidden')
    expect(closed.right).toBeLessThanOrEqual(0)
    await page.getByTestId('mobile-menu-button').click()
    await expect.poll(() => page.getByTestId('left-bar').evaluate((bar) => Math.round(bar.getBoundingClientRect().left))).toBe(0)
    await settle(page, dark)
    await shot(page, `catalogue-phone-menu-${theme}`)
    await page.context().close()
  })

  it('the library on a phone and a laptop', async () => {
    for (const [size, options] of [['phone', PHONE], ['laptop', LAPTOP]] as const) {
      const page = await open(options, dark, true)
      await page.goto(`${service.webBase}/user/library`)
      await page.getByTestId('user-game-card').first().waitFor()
      await settle(page, dark)
      await shot(page, `library-${size}-${theme}`)
      if (size === 'laptop') {
        // The filter controls take the theme's surface, not the light widgets' white.
        const backgrounds = await page
          .getByTestId('library-filters')
          .locator('.p-select, .p-multiselect, .p-inputtext')
          .evaluateAll((controls) => controls.map((c) => getComputedStyle(c).backgroundColor))
        expect(backgrounds.length).toBeGreaterThan(3)
        for (const background of backgrounds) expect(background === 'rgb(255, 255, 255)').toBe(!dark)
      }
      await page.context().close()
    }
  })

  it('the friends page\'s three tabs on a phone and a laptop keep every card\'s buttons inside the card', async () => {
    for (const [size, options] of [['phone', PHONE], ['laptop', LAPTOP]] as const) {
      const page = await open(options, dark, true)
      for (const [tab, ready] of [['friends', 'friend-card'], ['requests', 'friend-request'], ['blocked', 'blocked-card']] as const) {
        await page.goto(`${service.webBase}/user/friends?tab=${tab}`)
        await page.getByTestId(ready).first().waitFor()
        await settle(page, dark)
        await shot(page, `friends-${tab}-${size}-${theme}`)
        const cards = await page.getByTestId(ready).evaluateAll((list) =>
          list.map((card) => {
            const outer = card.getBoundingClientRect()
            return [...card.querySelectorAll('button')].every((b) => {
              const r = b.getBoundingClientRect()
              return r.left >= outer.left - 0.5 && r.right <= outer.right + 0.5
            })
          }),
        )
        expect(cards.length).toBeGreaterThan(0)
        expect(cards.every(Boolean)).toBe(true)
      }
      await page.context().close()
    }
  })

  it('the conversation list and a group conversation on a phone and a laptop keep the input and every bubble on the screen', async () => {
    for (const [size, options] of [['phone', PHONE], ['laptop', LAPTOP]] as const) {
      const page = await open(options, dark, true)
      await page.goto(`${service.webBase}/user/messages`)
      await page.getByTestId('thread-item').first().waitFor()
      await settle(page, dark)
      await shot(page, `messages-${size}-${theme}`)

      await page.goto(`${service.webBase}/user/messages/3`)
      await page.getByTestId('message').first().waitFor()
      await page.waitForTimeout(400)
      await settle(page, dark)
      await shot(page, `thread-${size}-${theme}`)
      const viewport = page.viewportSize()!
      const composer = (await page.getByTestId('composer-text').boundingBox())!
      expect(composer.y + composer.height).toBeLessThanOrEqual(viewport.height)
      const bubbles = await page.locator('.message-item__bubble').evaluateAll((list) => list.map((b) => b.getBoundingClientRect().right))
      expect(bubbles.length).toBeGreaterThan(0)
      for (const right of bubbles) expect(right).toBeLessThanOrEqual(viewport.width)
      await page.context().close()
    }
  })

  it('a game page on a laptop shows the menu switch whole, above the bar\'s footer', async () => {
    const page = await open(LAPTOP, dark, true)
    await page.goto(`${service.webBase}/games/42`)
    await page.getByTestId('feed-empty').waitFor()
    await settle(page, dark)
    await shot(page, `game-laptop-${theme}`)
    const button = page.getByRole('button', { name: 'Показать главное меню' })
    const where = (await button.boundingBox())!
    expect(where.y + where.height).toBeLessThanOrEqual(800)
    // Nothing lies over it: the point in its middle belongs to the button.
    const onTop = await button.evaluate((el) => {
      const r = el.getBoundingClientRect()
      return el.contains(document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2))
    })
    expect(onTop).toBe(true)
    await page.context().close()
  })

  it('the dashboard and the subscription pages on a phone and a laptop fit the screen\'s width', async () => {
    const pages = [
      ['dashboard', '/user/dashboard', 'section-RecentGames'],
      ['subscription', '/subscription', 'plan-gold'],
      ['support-us', '/subscription/support-us', 'support-goals'],
      ['confirmation', '/subscription/confirmation?paymentId=look', 'payment-spinner'],
    ] as const
    for (const [size, options] of [['phone', PHONE], ['laptop', LAPTOP]] as const) {
      const page = await open(options, dark, true)
      for (const [name, address, ready] of pages) {
        await page.goto(`${service.webBase}${address}`)
        await page.getByTestId(ready).first().waitFor()
        if (name === 'dashboard') await page.getByTestId('user-game-card').first().waitFor()
        await settle(page, dark)
        await shot(page, `${name}-${size}-${theme}`)
        const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth)
        expect(overflow, name).toBeLessThanOrEqual(0)
      }
      await page.context().close()
    }
  })

  it('the notification centre and the notification settings on a phone and a 1280 px laptop fit the screen\'s width', async () => {
    const pages = [
      ['notifications', '/user/notifications', '.notification-item'],
      ['notification-settings', '/user/profile?tab=notifications', '[data-testid="kind-marketing_news"]'],
    ] as const
    for (const [size, options] of [['phone', PHONE], ['laptop', laptop(1280)]] as const) {
      const page = await open(options, dark, true)
      for (const [name, address, ready] of pages) {
        await page.goto(`${service.webBase}${address}`)
        await page.locator(ready).first().waitFor()
        await settle(page, dark)
        await shot(page, `${name}-${size}-${theme}`)
        const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth)
        expect(overflow, name).toBeLessThanOrEqual(0)
        // The settings are a tab the route's own check never opens.
        expect((await axeViolations(page)).map((v) => `${v.id}: ${v.nodes.slice(0, 3).join(' | ')}`), name).toEqual([])
      }
      await page.context().close()
    }
  })
})

describe('the progress pages of the seeded long game', () => {
  const GAME = 900_001
  const WIDE: BrowserContextOptions = { viewport: { width: 1280, height: 800 } }
  const overlaps = (a: Box, b: Box) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height

  it.each([
    ['light', false],
    ['dark', true],
  ])('in the %s theme fit the screen, keep the platform buttons clear of the statistics and show the icons', async (theme, dark) => {
    const groups = await (await fetch(`${service.apiBase}/api/game/public/${GAME}/achievements/`)).json()
    const one = groups[0].game_platform_infos[0].achievements[3].id
    const pages = [
      ['my-progress', `/games/${GAME}/my-progress`, 'ratings'],
      ['my-notes', `/games/${GAME}/my-notes`, 'note'],
      ['achievements', `/games/${GAME}/achivements/steam`, 'achievement-card'],
      ['achievement', `/games/${GAME}/achivements/view/${one}`, 'achievement-title'],
    ] as const
    for (const [size, options] of [['phone', PHONE], ['laptop', WIDE]] as const) {
      const page = await open(options, dark, true)
      for (const [name, address, ready] of pages) {
        await page.goto(`${service.webBase}${address}`)
        await page.getByTestId(ready).first().waitFor()
        await settle(page, dark)
        await shot(page, `${name}-${size}-${theme}`)
        const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth)
        expect(overflow, name).toBeLessThanOrEqual(0)
        if (name !== 'achievements') continue

        // The header grows with the selector, plans and filters rather than cutting off the game's title.
        expect((await box(page, '[data-testid="game-title"]')).y, `${size}: the title is cut off`).toBeGreaterThanOrEqual(0)
        const stats = await box(page, '[data-testid="achievement-stats"]')
        const selector = await box(page, '[data-testid="platform-selector"]')
        const buttons = await page.locator('.ach-select__button').evaluateAll((list) =>
          list.map((b) => {
            const r = b.getBoundingClientRect()
            return { x: r.x, y: r.y, width: r.width, height: r.height }
          }),
        )
        expect(buttons.length).toBeGreaterThan(1)
        for (const b of buttons) {
          expect(overlaps(b, stats), `${size}: a platform button lies over the statistics`).toBe(false)
          expect(inside(b, selector), `${size}: a platform button leaves the selector`).toBe(true)
        }
        // Every icon drawn in the list's box has its picture, not an empty square.
        const icons = await page.locator('.ach-card__icon').evaluateAll((list) =>
          list.map((img) => (img as HTMLImageElement).complete && (img as HTMLImageElement).naturalWidth > 0),
        )
        expect(icons.length).toBeGreaterThan(0)
        expect(icons.every(Boolean), `${size}: an achievement icon is empty`).toBe(true)
      }
      await page.context().close()
    }
  })
})
