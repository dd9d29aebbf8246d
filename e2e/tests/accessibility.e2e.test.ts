// Every route of the client checked by axe-core as a visitor, a player and a staff member, in the
// light and the dark theme: no serious or critical violation may pass.
import { mkdirSync, writeFileSync } from 'node:fs'
import path from 'node:path'
import type { Page } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { axeViolations, type Violation } from '../support/axe.js'
import { closeBrowser, newPage } from '../support/browser.js'
import { repoRoot, startService, type RunningService } from '../support/service.js'
import { followLink, quietWatcher, routeAddresses } from '../support/routes.js'
import { setNightmode, startSignedIn } from '../support/session.js'

let service: RunningService
const reports = path.join(repoRoot, 'build', 'accessibility')

beforeAll(async () => {
  // VANTOR_E2E_CLIENT_DIR checks another build of the client (an older one, to compare).
  service = await startService({ clientDir: process.env.VANTOR_E2E_CLIENT_DIR })
  mkdirSync(reports, { recursive: true })
})

afterAll(async () => {
  await closeBrowser()
  await service?.stop()
})

type Role = 'visitor' | 'player' | 'staff'
const ACCOUNTS: Record<Exclude<Role, 'visitor'>, string> = { player: 'player', staff: 'moderator' }

/** Every route as the role sees it: each distinct page checked once, with where it ended up. */
async function checkRoutes(role: Role, dark: boolean): Promise<Record<string, Violation[]>> {
  const page = await newPage(undefined, { colorScheme: dark ? 'dark' : 'light' })
  if (role !== 'visitor') await setNightmode(service, await startSignedIn(page, service, ACCOUNTS[role]), dark)
  const settle = quietWatcher(page)
  const found: Record<string, Violation[]> = {}
  const seen = new Set<string>()
  await page.goto(`${service.webBase}/games`)
  for (const address of routeAddresses()) {
    await followLink(page, address)
    await settle(dark)
    const shown = new URL(page.url()).pathname
    if (seen.has(shown)) continue
    seen.add(shown)
    const violations = await axeViolations(page)
    if (violations.length) found[shown === address ? address : `${address} → ${shown}`] = violations
  }
  writeFileSync(path.join(reports, `${role}-${dark ? 'dark' : 'light'}.json`), JSON.stringify(found, null, 2))
  await page.context().close()
  return found
}

/** "path: rule (impact) — element" lines, for a failure message that says what to fix. */
function summary(found: Record<string, Violation[]>): string[] {
  return Object.entries(found).flatMap(([where, violations]) =>
    violations.map((v) => `${where}: ${v.id} (${v.impact}) ${v.help} — ${v.nodes.slice(0, 3).join(' | ')}`),
  )
}

describe('accessibility of every route', () => {
  it.each<[Role, boolean]>([
    ['visitor', false],
    ['visitor', true],
    ['player', false],
    ['player', true],
    ['staff', false],
    ['staff', true],
  ])('as %s (dark theme: %s) has no serious or critical violation', async (role, dark) => {
    expect(summary(await checkRoutes(role, dark))).toEqual([])
  }, 600_000)
})
