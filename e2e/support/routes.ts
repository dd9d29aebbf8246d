// Every route of the client as an address a person could open, and a wait for a page that has
// stopped talking to the service: what the checks that walk all routes share.
import type { Page } from 'playwright-core'
import { routePaths } from '../../client/core/router/routePaths'
import { animationsDone } from './axe.js'

// Values for the route parameters: a seeded game, the demo player, the first thread, record and source.
const PARAMETERS: Record<string, string> = {
  id: '42',
  slug: '',
  achievementId: '1',
  nickname: 'player',
  threadId: '1',
  source: 'steam',
}

/** One address per route of the client's route table, parameters filled in. */
export function routeAddresses(): string[] {
  return routePaths.map(({ name, path: pattern }) => {
    if (name === 'slug') return '/no/such/page'
    return (
      pattern
        .split('/')
        .map((segment) => (segment.startsWith(':') ? PARAMETERS[segment.slice(1).replace(/[*+?]$/, '')] : segment))
        .join('/')
        .replace(/\/$/, '') || '/'
    )
  })
}

/** Opens an address as a link of the client would: guards may send the page elsewhere. */
export async function followLink(page: Page, address: string): Promise<void> {
  await page.evaluate((p) => {
    history.pushState(history.state, '', p)
    dispatchEvent(new PopStateEvent('popstate', { state: history.state }))
  }, address)
}

/**
 * Waits until the page has had no request in flight for a while (or gives up after a few
 * seconds), then, for the dark theme, sets the switch's classes a visitor has no saved theme for,
 * and lets the animations end.
 */
export function quietWatcher(page: Page) {
  let inFlight = 0
  let lastChange = Date.now()
  const change = (delta: number) => {
    inFlight = Math.max(0, inFlight + delta)
    lastChange = Date.now()
  }
  page.on('request', () => change(1))
  page.on('requestfinished', () => change(-1))
  page.on('requestfailed', () => change(-1))
  return async (dark: boolean, quietMs = 300, limitMs = 5_000) => {
    const end = Date.now() + limitMs
    while (Date.now() < end && (inFlight > 0 || Date.now() - lastChange < quietMs)) await page.waitForTimeout(100)
    if (dark) await page.evaluate(() => [document.body, document.documentElement].forEach((el) => el.classList.add('black-theme')))
    await animationsDone(page)
  }
}
