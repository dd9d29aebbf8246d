// A bad day in the browser: in the middle of use the service goes away (or answers every call with a
// bare 500), and comes back. For every page family the player stays signed in, sees the right state
// (the last copy with its age, or the unreachable state with "Повторить"; never "not found", an
// empty list or the sign-in page), loses nothing typed, and is back on fresh data within 5 s of the
// service's return without touching anything. A proxy on the service's address plays the faults.
import { mkdirSync } from 'node:fs'
import path from 'node:path'
import type { Page } from 'playwright-core'
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest'
import { closeBrowser, newPage } from '../support/browser.js'
import { startFaultProxy, type Fault, type FaultProxy } from '../support/faultProxy.js'
import { SHOTS } from '../support/look.js'
import { startShell } from '../support/desktopShell.js'
import { API_PORT, startService, type RunningService } from '../support/service.js'
import { navigate, startSignedIn } from '../support/session.js'
import { until } from '../support/until.js'

// The real service listens here; the proxy takes the address the client build points at.
const SERVICE_PORT = 8775
// The seeded game with many achievements that the demo player finished.
const GAME = 900_001
const BACK_WITHIN_MS = 5000

let service: RunningService
let proxy: FaultProxy
const shots = path.join(SHOTS, 'bad-day')

beforeAll(async () => {
  service = await startService({ apiPort: SERVICE_PORT })
  proxy = await startFaultProxy(API_PORT, SERVICE_PORT)
  mkdirSync(shots, { recursive: true })
})
afterEach(async () => {
  await proxy?.setFault({ kind: 'none' })
})
afterAll(async () => {
  await closeBrowser()
  await proxy?.close()
  await service?.stop()
})

/** A call straight to the service, past the proxy. */
async function api<T = unknown>(token: string, pathname: string, init: { method?: string; body?: unknown } = {}): Promise<T> {
  const res = await fetch(`${service.apiBase}${pathname}`, {
    method: init.method ?? 'GET',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: init.body === undefined ? undefined : JSON.stringify(init.body),
  })
  if (!res.ok) throw new Error(`${pathname} answered ${res.status}`)
  return (await res.json()) as T
}

const visible = (page: Page, selector: string) => page.locator(selector).first().isVisible()
const favouriteOf = async (token: string) =>
  (await api<{ game_favorite?: boolean }>(token, '/api/account/game-details/', { method: 'POST', body: { game_id: GAME } })).game_favorite === true

interface Case {
  family: string
  user: 'player' | 'moderator'
  path: string
  /** Where the case starts, signed in and on fresh data. */
  from?: string
  /** Opened before the fault (to leave a copy on the device, or to type into it). */
  openBefore?: boolean
  /** What the page shows while the service cannot be reached. */
  during: 'copy' | 'unreachable' | 'as it was'
  /** What the page shows once it has fresh data again. */
  fresh: (page: Page, token: string) => Promise<boolean>
  /** Something that changes on the service while the client cannot see it; `fresh` looks for it. */
  change?: (token: string) => Promise<void>
  /** Typed into the page during the fault; `kept` checks it was not lost. */
  type?: { act: (page: Page) => Promise<void>; kept: (page: Page, token: string) => Promise<boolean> }
}

const NEWS = 'Свежая новость после сбоя'
const NOTE = 'Заметка, набранная без связи'
let favouriteBefore = false

const cases: Case[] = [
  {
    family: 'library',
    user: 'player',
    path: '/user/library',
    openBefore: true,
    during: 'copy',
    fresh: async (page) => (await page.getByTestId('stale-note').count()) === 0 && (await page.getByTestId('user-game-card').count()) > 0,
  },
  {
    family: 'game pages',
    user: 'player',
    path: `/games/${GAME}`,
    during: 'unreachable',
    fresh: (page) => visible(page, '[data-testid="game-content"]'),
  },
  {
    family: 'progress',
    user: 'player',
    path: `/games/${GAME}/my-progress`,
    openBefore: true,
    during: 'as it was',
    fresh: async (page) =>
      (await visible(page, '[data-testid="progress"]')) &&
      (await page.getByTestId('details-notice').count()) === 0 &&
      (await page.getByTestId('save-error').count()) === 0,
    type: {
      act: async (page) => {
        await page.locator('#game-favorite').click()
        await page.getByTestId('save-error').waitFor()
      },
      // The switch the player flipped during the outage reached the service by itself.
      kept: async (_page, token) => (await favouriteOf(token)) !== favouriteBefore,
    },
  },
  {
    family: 'notes',
    user: 'player',
    path: `/games/${GAME}/my-notes`,
    openBefore: true,
    during: 'as it was',
    fresh: (page) => visible(page, '[data-testid="notes"]'),
    type: {
      act: async (page) => {
        await page.getByLabel('Текст заметки').fill(NOTE)
        await page.getByRole('button', { name: 'Добавить заметку' }).click()
        await page.getByTestId('note-error').waitFor()
      },
      // The text waits in the form, and goes out on the next try.
      kept: async (page) => {
        if ((await page.getByLabel('Текст заметки').inputValue()) !== NOTE) return false
        await page.getByRole('button', { name: 'Добавить заметку' }).click()
        await page.getByTestId('note').filter({ hasText: NOTE }).first().waitFor({ timeout: 10_000 })
        return true
      },
    },
  },
  {
    family: 'achievements',
    user: 'player',
    path: `/games/${GAME}/achivements`,
    during: 'unreachable',
    fresh: (page) => visible(page, '[data-testid="game-content"]'),
  },
  {
    family: 'dashboard',
    user: 'player',
    path: '/user/dashboard',
    from: '/user/gamerCard',
    during: 'unreachable',
    fresh: async (page) => (await page.locator('[data-state="unreachable"]').count()) === 0 && (await page.getByTestId('user-game-card').count()) > 0,
  },
  {
    family: 'friends',
    user: 'player',
    path: '/user/friends',
    openBefore: true,
    during: 'copy',
    fresh: async (page) => (await page.getByTestId('stale-note').count()) === 0 && (await page.getByTestId('friend-card').count()) > 0,
  },
  {
    family: 'messages',
    user: 'player',
    path: '/user/messages',
    // The conversations the bar loaded stay on the page.
    during: 'copy',
    fresh: async (page) => (await page.getByTestId('stale-note').count()) === 0 && (await page.getByTestId('thread-item').count()) > 0,
  },
  {
    family: 'notifications',
    user: 'player',
    path: '/user/notifications',
    during: 'unreachable',
    change: () => service.notify('player', NEWS),
    fresh: (page) => page.getByText(NEWS).first().isVisible(),
  },
  {
    family: 'profile',
    user: 'player',
    path: '/user/profile',
    openBefore: true,
    during: 'copy',
    fresh: async (page) => (await page.getByTestId('stale-note').count()) === 0 && (await visible(page, '#profile-panel-0')),
  },
  {
    family: 'admin',
    user: 'moderator',
    path: '/user/admin/genres',
    during: 'unreachable',
    fresh: async (page) => /Найдено: [1-9]/.test((await page.getByTestId('admin-found').textContent()) ?? ''),
  },
]

const faults: Array<[string, Fault]> = [
  ['the service stops', { kind: 'down' }],
  ['the service answers 500', { kind: 'error500' }],
]

async function tokenOf(page: Page): Promise<string | null> {
  return page.evaluate(() => (JSON.parse(localStorage.getItem('auth') ?? 'null') as { accessToken?: string } | null)?.accessToken ?? null)
}

describe.each(faults)('a bad day: %s', (faultName, fault) => {
  it.each(cases.map((c) => [c.family, c] as const))('%s', async (family, c) => {
    const page = await newPage()
    const problems: string[] = []
    page.on('console', (m) => void (m.type() === 'error' && problems.push(m.text())))
    page.on('pageerror', (e) => void problems.push(String(e)))
    const token = await startSignedIn(page, service, c.user)
    if (c.type && c.family === 'progress') favouriteBefore = await favouriteOf(token)
    const start = c.openBefore ? c.path : (c.from ?? '/user/dashboard')
    await page.goto(service.webBase + start)
    if (c.openBefore) await until(`${family} with fresh data`, async () => ((await c.fresh(page, token)) ? true : undefined), 30_000)
    else {
      // The frame paints before the first navigation is through: wait for the page itself.
      await page.getByTestId('user-nickname').waitFor()
      await page.waitForFunction(() => !document.querySelector('[data-testid="page-skeleton"]') && !!document.querySelector('.layout__content main'))
    }
    // The library's copy is written while the page is idle.
    if (c.during === 'copy') await page.waitForTimeout(1500)

    await proxy.setFault(fault)
    if (c.type) await c.type.act(page)
    // A page with a copy on the device is opened anew, as a start of the app without the service
    // would; the others are reached the way the player moves on.
    else if (c.openBefore) await page.reload()
    else await navigate(page, service, c.path)

    // Signed in, on the page asked for, with the banner, in the right state.
    await page.getByTestId('connection-banner').waitFor({ timeout: 20_000 })
    expect(new URL(page.url()).pathname, problems.join('\n')).toBe(c.path)
    expect(await tokenOf(page)).toBe(token)
    expect(await page.getByText('Авторизоваться').count()).toBe(0)
    expect(await page.getByTestId('connection-banner').textContent()).toContain('Нет связи с Вантором')
    if (c.during === 'copy') await page.getByTestId('stale-note').waitFor()
    if (c.during === 'unreachable') await page.locator('[data-state="unreachable"]').first().waitFor()
    expect(await page.getByText('Игра не найдена').count()).toBe(0)
    expect(await page.getByTestId('library-empty').count()).toBe(0)
    await page.screenshot({ path: path.join(shots, `${fault.kind}-${family.replace(/ /g, '-')}.png`) })

    await c.change?.(token)
    await proxy.setFault({ kind: 'none' })
    const back = Date.now()
    // Fresh data, and the banner gone: the client knows it is in touch again.
    const freshAgain = async () => (await c.fresh(page, token)) && (await page.getByTestId('connection-banner').count()) === 0
    await until(`${family} to show fresh data after ${faultName}`, async () => ((await freshAgain()) ? true : undefined), 20_000)
    const took = Date.now() - back
    expect(took, `${family} took ${took} ms to come back`).toBeLessThan(BACK_WITHIN_MS)
    if (c.type) expect(await until(`${family}: nothing typed lost`, async () => ((await c.type!.kept(page, token)) ? true : undefined), 15_000)).toBe(true)

    expect(await page.getByTestId('connection-banner').count()).toBe(0)
    expect(new URL(page.url()).pathname).toBe(c.path)
    expect(await tokenOf(page)).toBe(token)
    await page.context().close()
  })
})

describe('a slow service', () => {
  it('paints the frame with the stored user at once, and the page when the answers come', async () => {
    const page = await newPage()
    const token = await startSignedIn(page, service, 'player')
    await page.goto(`${service.webBase}/user/friends`)
    await page.getByTestId('friend-card').first().waitFor()

    await proxy.setFault({ kind: 'slow', delayMs: 3000 })
    await page.reload({ waitUntil: 'commit' })
    // The frame stands while the session check is still on its way: the bar with the stored user,
    // a skeleton where the page will be, and never the sign-in link.
    await page.getByTestId('page-skeleton').waitFor({ timeout: 10_000 })
    expect(await page.getByTestId('user-nickname').textContent()).toBe('@player')
    expect(await page.getByText('Авторизоваться').count()).toBe(0)
    await page.getByTestId('friend-card').first().waitFor({ timeout: 30_000 })
    expect(await tokenOf(page)).toBe(token)
    await page.context().close()
  })

  it('starts on the copy of the device, signed in, when the service is gone at start', async () => {
    const page = await newPage()
    const token = await startSignedIn(page, service, 'player')
    await page.goto(`${service.webBase}/user/library`)
    await page.getByTestId('user-game-card').first().waitFor({ timeout: 30_000 })
    await page.waitForTimeout(1500)

    await proxy.setFault({ kind: 'down' })
    await page.reload()
    await page.getByTestId('stale-note').waitFor({ timeout: 20_000 })
    await page.getByTestId('connection-banner').waitFor()
    expect(new URL(page.url()).pathname).toBe('/user/library')
    expect(await page.getByTestId('user-game-card').count()).toBeGreaterThan(0)
    await page.screenshot({ path: path.join(shots, 'start-without-service.png') })

    await proxy.setFault({ kind: 'none' })
    const back = Date.now()
    await until('the library to leave its copy', async () => ((await page.getByTestId('stale-note').count()) === 0 ? true : undefined), 20_000)
    expect(Date.now() - back).toBeLessThan(BACK_WITHIN_MS)
    expect(await tokenOf(page)).toBe(token)
    await page.context().close()
  })
})

describe('a bad day in the desktop shell', () => {
  it('starts without the service signed in, with the banner, and comes back by itself', async () => {
    const token = await service.issueToken('player')
    await proxy.setFault({ kind: 'down' })
    const shell = await startShell()
    try {
      await shell.waitForUrl((url) => url.startsWith('vantor://localhost/'))
      const run = <T>(script: string, args: unknown[] = []) => shell.command<T>('POST', '/execute/sync', { script, args })
      await run(`localStorage.clear(); localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: arguments[0] }))`, [token])
      await run(`location.assign(arguments[0])`, ['/user/library'])
      await shell.find('[data-testid="connection-banner"]', 30_000)
      await shell.find('[data-state="unreachable"]', 10_000)
      expect(await shell.url()).toBe('vantor://localhost/user/library')
      expect(await run<string | null>(`return JSON.parse(localStorage.getItem('auth')).accessToken`)).toBe(token)
      shell.screenshot(path.join(shots, 'shell-without-service.png'))

      await proxy.setFault({ kind: 'none' })
      const back = Date.now()
      await until('the shell to be back on fresh data', async () =>
        (await run<boolean>(`return !document.querySelector('[data-testid="connection-banner"]') && document.querySelectorAll('[data-testid="user-game-card"]').length > 0`))
          ? true
          : undefined,
      )
      expect(Date.now() - back).toBeLessThan(BACK_WITHIN_MS)
      expect(await shell.url()).toBe('vantor://localhost/user/library')
    } finally {
      await shell.close()
    }
  })
})

