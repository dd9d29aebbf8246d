// Every route at every window width a person may use, from a small phone to a laptop, as a visitor,
// a player and a staff member: no page scrolls sideways, and at laptop width nothing that can be
// clicked lies under the floating support button, at the top of the page or at its end.
import { mkdirSync } from 'node:fs'
import path from 'node:path'
import type { Page } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { animationsDone } from '../support/axe.js'
import { closeBrowser, newPage } from '../support/browser.js'
import { laptop, SHOTS } from '../support/look.js'
import { followLink, quietWatcher, routeAddresses } from '../support/routes.js'
import { startService, type RunningService } from '../support/service.js'
import { startSignedIn } from '../support/session.js'

let service: RunningService

beforeAll(async () => {
  service = await startService()
  mkdirSync(SHOTS, { recursive: true })
})

afterAll(async () => {
  await closeBrowser()
  await service?.stop()
})

/** A small phone, the common phone, a tablet, the width where the phone layout ends and the one after it, a small and a usual laptop. */
const WIDTHS = [360, 390, 768, 900, 901, 1024, 1366]
const LAPTOP = { width: 1366, height: 800 }

type Role = 'visitor' | 'player' | 'staff'
const ACCOUNTS: Record<Exclude<Role, 'visitor'>, string> = { player: 'player', staff: 'moderator' }

/** The routes each role is checked on: the visitor the public ones, staff the admin area, the player the rest. */
function routesOf(role: Role): string[] {
  const all = routeAddresses()
  if (role === 'staff') return all.filter((a) => a.startsWith('/user/admin/'))
  if (role === 'visitor') return all.filter((a) => !a.startsWith('/user'))
  return all.filter((a) => !a.startsWith('/user/admin/'))
}

/** How far the page reaches past the window's right edge, in pixels, and the widest culprits. */
async function sidewaysOverflow(page: Page): Promise<{ overflow: number; culprits: string[] }> {
  return page.evaluate(() => {
    const root = document.documentElement
    const overflow = root.scrollWidth - root.clientWidth
    if (overflow <= 0) return { overflow, culprits: [] }
    const culprits = [...document.body.querySelectorAll<HTMLElement>('*')]
      .filter((el) => el.getBoundingClientRect().right > root.clientWidth + 1 && el.checkVisibility())
      .slice(0, 4)
      .map((el) => `${el.tagName.toLowerCase()}.${[...el.classList].join('.')} (${Math.round(el.getBoundingClientRect().right)} px)`)
    return { overflow, culprits }
  })
}

/** What can be clicked and lies, visible, under the support button. */
async function coveredByButton(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const fab = document.querySelector<HTMLElement>('[data-testid="support-button"]')
    if (!fab) return []
    const f = fab.getBoundingClientRect()
    // What a pointer acts on; a focusable scroll area (a long list) is not, its rows are.
    const clickable = 'a[href], button, input, select, textarea, summary, [role="button"], [role="link"], [role="tab"], [role="checkbox"], [role="radio"], [role="switch"], [role="option"]'
    return [...document.querySelectorAll<HTMLElement>(clickable)]
      .filter((el) => el !== fab && !fab.contains(el) && !el.closest('[role="dialog"]') && el.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true }))
      .filter((el) => {
        const r = el.getBoundingClientRect()
        return r.width > 0 && r.height > 0 && r.left < f.right && f.left < r.right && r.top < f.bottom && f.top < r.bottom
      })
      .map((el) => `${el.tagName.toLowerCase()} "${(el.getAttribute('aria-label') ?? el.textContent ?? '').trim().slice(0, 40)}"`)
  })
}

const frames = (page: Page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))))

async function walk(role: Role): Promise<string[]> {
  const page = await newPage(undefined, laptop())
  if (role !== 'visitor') await startSignedIn(page, service, ACCOUNTS[role])
  const settle = quietWatcher(page)
  const problems: string[] = []
  const seen = new Set<string>()
  await page.goto(`${service.webBase}/games`)
  for (const address of routesOf(role)) {
    await page.setViewportSize(LAPTOP)
    await followLink(page, address)
    await settle(false)
    const shown = new URL(page.url()).pathname
    if (seen.has(shown)) continue
    seen.add(shown)

    for (const [where, scroll] of [['top', 0], ['end', Number.MAX_SAFE_INTEGER]] as const) {
      await page.evaluate((y) => window.scrollTo(0, y), scroll)
      await frames(page)
      for (const covered of await coveredByButton(page)) problems.push(`${shown} at 1366 px, ${where}: the support button covers ${covered}`)
    }
    await page.evaluate(() => window.scrollTo(0, 0))

    for (const width of WIDTHS) {
      await page.setViewportSize({ width, height: 800 })
      await frames(page)
      await animationsDone(page)
      const { overflow, culprits } = await sidewaysOverflow(page)
      if (overflow > 0) problems.push(`${shown} at ${width} px scrolls ${overflow} px sideways: ${culprits.join(', ')}`)
    }
  }
  await page.context().close()
  return problems
}

describe('every route at every width', () => {
  it.each<Role>(['visitor', 'player', 'staff'])('as %s fits the window and keeps the support button clear', async (role) => {
    expect(await walk(role)).toEqual([])
  }, 900_000)
})

describe('a desktop window made narrow', () => {
  it('takes the phone layout below the bar\'s width and gives it back when widened', async () => {
    const page = await newPage(undefined, laptop())
    await startSignedIn(page, service, 'player')
    await page.goto(`${service.webBase}/user/library`)
    await page.getByTestId('user-game-card').first().waitFor()
    const layout = () => page.evaluate(() => ({ bar: !!document.querySelector('.layout--with-bar'), bottom: !!document.querySelector('[data-testid="mobile-bottom-bar"]') }))
    expect(await layout()).toEqual({ bar: true, bottom: false })

    await page.setViewportSize({ width: 600, height: 800 })
    await expect.poll(layout).toEqual({ bar: false, bottom: true })
    await animationsDone(page)
    await page.screenshot({ path: path.join(SHOTS, 'library-narrow-window-light.png') })
    // The menu opens from the bottom bar as on a phone.
    await page.getByTestId('mobile-menu-button').click()
    await expect.poll(() => page.getByTestId('left-bar').evaluate((bar) => Math.round(bar.getBoundingClientRect().left))).toBe(0)

    await page.setViewportSize(LAPTOP)
    await expect.poll(layout).toEqual({ bar: true, bottom: false })
    await page.context().close()
  })
})
