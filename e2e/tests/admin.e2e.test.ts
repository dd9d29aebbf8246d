// The admin area as the demo staff member uses it: the games list searched, one game's
// achievement flags edited and the game confirmed; and a player who never gets in.
import { mkdirSync } from 'node:fs'
import path from 'node:path'
import type { Page } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { animationsDone, axeViolations } from '../support/axe.js'
import { closeBrowser, newPage } from '../support/browser.js'
import { startService, type RunningService } from '../support/service.js'
import { navigate, setNightmode, signIn, startSignedIn } from '../support/session.js'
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

async function admin<T>(token: string, pathAndQuery: string, body?: unknown): Promise<T> {
  const res = await fetch(`${service.apiBase}/api/admin/${pathAndQuery}`, {
    method: body === undefined ? 'GET' : 'POST',
    headers: { Authorization: `Bearer ${token}`, ...(body === undefined ? {} : { 'Content-Type': 'application/json' }) },
    body: body === undefined ? undefined : JSON.stringify(body),
  })
  if (!res.ok) throw new Error(`${pathAndQuery} answered ${res.status}`)
  return (await res.json()) as T
}

const tokenOf = async (page: Page) =>
  (await page.evaluate(() => JSON.parse(localStorage.getItem('auth') ?? 'null'))).accessToken as string

interface Game {
  id: number
  title: string
  gameplay_info: { confirmed: boolean }[]
}
interface Combined {
  id: number
  gameplay_achieves_info: Record<string, boolean>[]
}

describe('admin area', () => {
  it('lets staff search the games, edit an achievement\'s flags and confirm the game', async () => {
    const page = await newPage()
    await signIn(page, service, 'staff')
    const token = await tokenOf(page)
    // An unconfirmed game with achievements: the one this staff member is about to check.
    const { results } = await admin<{ results: Game[] }>(token, 'games/?page=1&page_size=200')
    const game = results.find((g) => !g.gameplay_info[0].confirmed && g.title.length > 8)!
    const before = await admin<Combined[]>(token, 'game-combined-achievements/', { game_id: game.id })
    expect(before.length).toBeGreaterThan(0)
    const flag = before[0].gameplay_achieves_info[0].grind ? 'online' : 'grind'
    const was = before[0].gameplay_achieves_info[0][flag]

    await navigate(page, service, '/user/admin/games')
    await page.getByTestId('admin-search').waitFor()
    await expect.poll(() => page.title()).toContain('Список игр на портале Вантор')
    await page.getByTestId('admin-search').fill(game.title)
    const row = page.locator('tr', { has: page.getByTestId('game-title').getByText(game.title, { exact: true }) })
    await row.waitFor()
    await expect.poll(() => page.getByTestId('game-title').count()).toBeLessThan(5)
    await expect.poll(async () => (await page.getByTestId('admin-found').textContent())?.trim()).toMatch(/^Найдено: \d+$/)

    // Achievements: the first combined card, one flag switched, saved.
    await row.getByTestId('open-achievements').click()
    await page.getByTestId('combined-view').waitFor()
    await page.getByTestId('edit-combined').first().click()
    await page.getByTestId('achievement-editor').waitFor()
    await page.locator(`[data-flag="${flag}"] input`).click()
    await page.getByTestId('achievement-save').click()
    await page.getByTestId('achievement-editor').waitFor({ state: 'detached' })
    const after = await admin<Combined[]>(token, 'game-combined-achievements/', { game_id: game.id })
    expect(after.find((a) => a.id === before[0].id)!.gameplay_achieves_info[0][flag]).toBe(!was)
    await page.keyboard.press('Escape')

    // Review: confirmation asks first, then the game is confirmed.
    await row.getByTestId('open-review').click()
    await page.getByTestId('confirm-game').click()
    await page.locator('.p-confirmdialog').getByRole('button', { name: 'Подтвердить' }).click()
    await expect.poll(async () => (await page.getByTestId('confirm-message').textContent())?.trim()).toBe('Игра успешно подтверждена!')
    const confirmed = await admin<{ results: Game[] }>(token, `games/?search=${game.id}&page_size=200`)
    expect(confirmed.results.find((g) => g.id === game.id)!.gameplay_info[0].confirmed).toBe(true)
    await page.context().close()
  })

  it('never lets a player into the area', async () => {
    const page = await newPage()
    await signIn(page, service, 'player')
    await navigate(page, service, '/user/admin/games').catch(() => undefined)
    await page.waitForURL(`${service.webBase}/user/dashboard`)
    await page.goto(`${service.webBase}/user/admin/genres`)
    await page.waitForURL(`${service.webBase}/user/dashboard`)
    expect(await page.locator('.admin-bar').count()).toBe(0)
    await page.context().close()
  })
})

const LAPTOP = laptop(1280)

const EVERY_PAGE = [
  'genres', 'themes', 'perspectives', 'visual-styles', 'keywords', 'franchises', 'series', 'engines', 'developers',
  'game-platforms', 'ecosystem', 'games',
]
const ON_A_PHONE = ['games', 'genres', 'game-platforms', 'ecosystem']

describe.each([
  ['light', false],
  ['dark', true],
])('admin pages in the %s theme', (theme, dark) => {
  it.each([
    ['laptop', LAPTOP, EVERY_PAGE],
    ['phone', PHONE, ON_A_PHONE],
  ] as const)('on a %s: rows in sight, no serious accessibility fault, a screenshot each', async (size, options, pages) => {
    const page = await newPage(undefined, options)
    await setNightmode(service, await startSignedIn(page, service, 'moderator'), dark)
    const faults: string[] = []
    for (const name of pages) {
      await page.goto(`${service.webBase}/user/admin/${name}`)
      await page.locator('.p-datatable-tbody tr').first().waitFor()
      await page.waitForLoadState('networkidle')
      await animationsDone(page)
      // The table's first row starts inside the window's width: nothing pushes it off screen.
      const rowBox = (await page.locator('.p-datatable-tbody tr').first().boundingBox())!
      expect(rowBox.x).toBeLessThan(options.viewport!.width)
      await page.screenshot({ path: path.join(shots, `admin-${name}-${size}-${theme}.png`) })
      for (const v of await axeViolations(page)) faults.push(`${name}: ${v.id} (${v.impact}) ${v.nodes.slice(0, 2).join(' | ')}`)
      if (name === 'games') {
        await page.getByTestId('open-achievements').first().click()
        await page.getByTestId('combined-view').waitFor()
        await animationsDone(page)
        await page.screenshot({ path: path.join(shots, `admin-games-achievements-${size}-${theme}.png`) })
        for (const v of await axeViolations(page)) faults.push(`achievements: ${v.id} (${v.impact}) ${v.nodes.slice(0, 2).join(' | ')}`)
        await page.keyboard.press('Escape')
        await page.getByTestId('open-review').first().click()
        await page.getByTestId('confirm-game').waitFor()
        await animationsDone(page)
        await page.screenshot({ path: path.join(shots, `admin-games-review-${size}-${theme}.png`) })
        for (const v of await axeViolations(page)) faults.push(`review: ${v.id} (${v.impact}) ${v.nodes.slice(0, 2).join(' | ')}`)
        await page.keyboard.press('Escape')
      }
    }
    expect(faults).toEqual([])
    await page.context().close()
  }, 240_000)
})
