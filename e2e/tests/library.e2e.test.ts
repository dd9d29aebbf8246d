import { mkdirSync } from 'node:fs'
import path from 'node:path'
import type { Page } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { closeBrowser, newPage } from '../support/browser.js'
import { navigate as navigateTo, signIn as signInAs, type DemoAccount } from '../support/session.js'
import { repoRoot, startService, type RunningService } from '../support/service.js'

let service: RunningService
const signIn = (page: Page, account: DemoAccount) => signInAs(page, service, account)
const navigate = (page: Page, path: string) => navigateTo(page, service, path)
const shots = path.join(repoRoot, 'build', 'screenshots', 'library')

beforeAll(async () => {
  service = await startService()
  mkdirSync(shots, { recursive: true })
})

afterAll(async () => {
  await closeBrowser()
  await service?.stop()
})

/** Counts the library requests the page sends from now on. */
function countLibraryCalls(page: Page): () => number {
  let calls = 0
  page.on('request', (req) => {
    if (new URL(req.url()).pathname === '/api/account/user-games/') calls++
  })
  return () => calls
}

// The library's own grid: the start page shows the same cards in its sections.
const cards = (page: Page) => page.getByTestId('library-grid').getByTestId('user-game-card')

async function shownTitles(page: Page): Promise<string[]> {
  await cards(page).first().waitFor()
  const labels = await cards(page).locator('.user-game-card__link').evaluateAll((links) => links.map((a) => a.getAttribute('aria-label') ?? ''))
  return labels.map((label) => label.replace('Открыть карточку игры ', ''))
}

async function tokenOf(page: Page): Promise<string> {
  const auth = await page.evaluate(() => JSON.parse(localStorage.getItem('auth') ?? 'null'))
  return auth.accessToken as string
}

/** The titles of a user's library straight from the service. */
async function libraryTitles(token: string): Promise<Set<string>> {
  const res = await fetch(`${service.apiBase}/api/account/user-games/`, { headers: { Authorization: `Bearer ${token}` } })
  const entries = (await res.json()) as Array<{ title: string }>
  return new Set(entries.map((e) => e.title))
}

describe('library', () => {
  it('opens twice within a day with one library request, and looks right', async () => {
    const page = await newPage()
    const calls = countLibraryCalls(page)
    await signIn(page, 'player')

    await navigate(page, '/user/library')
    await cards(page).first().waitFor()
    expect(await page.title()).toBe('Твоя библиотека | Вантор')
    await expect(page.locator('h1').textContent()).resolves.toBe('Библиотека твоих игр')
    await expect(page.locator('.page-header__description').textContent()).resolves.toMatch(/^Обновлены \d+ (час|часа|часов) назад$/)
    const first = await shownTitles(page)
    expect(first.length).toBeGreaterThan(10)
    // Covers are resolved against the service and load.
    const cover = cards(page).first().locator('img')
    await expect(cover.getAttribute('src')).resolves.toMatch(new RegExp(`^${service.apiBase}/media/covers/\\d+\\.svg$`))
    await expect.poll(() => cover.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth > 0)).toBe(true)
    expect(calls()).toBe(1)
    await page.screenshot({ path: path.join(shots, 'library.png') })

    // Away and back in the same page, then a fresh load of the client: both from the cache.
    await navigate(page, '/user/dashboard')
    await navigate(page, '/user/library')
    expect(await shownTitles(page)).toEqual(first)
    await page.reload()
    expect(await shownTitles(page)).toEqual(first)
    expect(calls()).toBe(1)
    await page.context().close()
  })

  it.each([
    ['after signing out', true],
    ['when the session was lost without signing out', false],
  ])('shows a second user on the same profile their own library (%s)', async (_name, signOut) => {
    const page = await newPage()
    await signIn(page, 'player')
    await navigate(page, '/user/library')
    const playerTitles = await shownTitles(page)

    if (signOut) {
      await page.getByTestId('left-bar').getByRole('button', { name: 'Выход' }).click()
      await page.waitForURL(`${service.webBase}/account/auth`)
    } else {
      // Only the token is gone; the library cache of the player stays on the device. Its sync
      // time is moved ahead, so that nothing but its owner can tell it is not the next user's.
      await page.evaluate(() => {
        localStorage.removeItem('auth')
        const games = JSON.parse(localStorage.getItem('games')!)
        games.metadata.serverSyncTime = '2999-01-01T00:00:00Z'
        localStorage.setItem('games', JSON.stringify(games))
      })
      const savedEntries = () =>
        page.evaluate(
          () =>
            new Promise<number>((resolve) => {
              const open = indexedDB.open('vantor-cache')
              // Looking must not create the database: the client's own first open sets it up.
              open.onupgradeneeded = () => open.transaction!.abort()
              open.onerror = () => resolve(0)
              open.onsuccess = () => {
                if (!open.result.objectStoreNames.contains('lists')) return resolve(0)
                const read = open.result.transaction('lists').objectStore('lists').get('games.library')
                read.onsuccess = () => resolve(read.result?.count ?? 0)
              }
            }),
        )
      await expect.poll(savedEntries, { timeout: 15_000 }).toBeGreaterThan(0)
    }
    await signIn(page, 'staff')
    const calls = countLibraryCalls(page)
    await navigate(page, '/user/library')
    const staffTitles = await shownTitles(page)
    expect(calls()).toBe(1)

    const own = await libraryTitles(await tokenOf(page))
    expect(staffTitles.every((title) => own.has(title))).toBe(true)
    expect(staffTitles).not.toEqual(playerTitles)
    await page.context().close()
  })

  it('keeps every card with its own game while the grid grows and reuses cards on scrolling', async () => {
    const page = await newPage()
    await signIn(page, 'player')
    await navigate(page, '/user/library')
    await cards(page).first().waitFor()
    const grid = page.getByTestId('library-grid')
    expect(await grid.getAttribute('data-shown')).toBe('56')
    for (let i = 0; i < 60; i++) await page.mouse.wheel(0, 400)
    await expect.poll(() => grid.getAttribute('data-shown')).not.toBe('56')
    await page.mouse.wheel(0, -1500)
    // Once the scrolling rests, the covers on screen load, and cards that flew in get their
    // details back: each must be its card's own.
    await expect
      .poll(() =>
        cards(page).evaluateAll((all) =>
          all.map((card) => {
            const link = card.querySelector('.user-game-card__link')!
            const game = link.getAttribute('href')!.split('/')[2]
            const title = link.getAttribute('aria-label')!.replace('Открыть карточку игры ', '')
            const cover = card.querySelector('img')?.getAttribute('src') ?? ''
            const links = card.querySelector('nav')?.getAttribute('aria-label')
            return cover.endsWith(`/media/covers/${game}.svg`) && links === title
          }),
        ),
      )
      .not.toContain(false)
    expect(await cards(page).locator('img').count()).toBeGreaterThan(4)
    await page.context().close()
  })

  it('shows a new account the empty card', async () => {
    const page = await newPage()
    await signIn(page, 'new')
    await navigate(page, '/user/library')
    const empty = page.getByTestId('library-empty')
    await empty.waitFor()
    await expect(empty.textContent()).resolves.toContain('Тут пока пусто!')
    await expect(empty.getByRole('link', { name: 'Всё обо мне' }).getAttribute('href')).resolves.toBe('/user/profile')
    expect(await cards(page).count()).toBe(0)
    await page.screenshot({ path: path.join(shots, 'library-empty.png') })
    await page.context().close()
  })

  it('filters on a phone through the panel the bottom bar opens', async () => {
    const page = await newPage(undefined, {
      viewport: { width: 390, height: 844 },
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36',
      isMobile: true,
      hasTouch: true,
    })
    await signIn(page, 'player')
    await navigate(page, '/user/library')
    const before = await shownTitles(page)

    await page.getByTestId('mobile-bottom-bar').getByRole('button', { name: 'Фильтры' }).click()
    const panel = page.getByTestId('library-filter-panel')
    await panel.waitFor()
    await expect(panel.textContent()).resolves.toContain('Фильтры библиотеки')
    // Slid in all the way.
    await expect.poll(() => panel.evaluate((el) => Math.round(el.getBoundingClientRect().right))).toBe(390)
    await page.screenshot({ path: path.join(shots, 'library-filters.png') })

    // A word of one shown title that another shown title lacks, so the search visibly narrows the list.
    const words = before.flatMap((title) => title.split(' '))
    const word = words.find((w) => w.length > 2 && before.some((title) => !title.toLowerCase().includes(w.toLowerCase())))!
    await panel.getByPlaceholder('название игры...').fill(word)
    await panel.getByRole('button', { name: 'Закрыть фильтры' }).click()
    await panel.waitFor({ state: 'hidden' })
    const after = await shownTitles(page)
    expect(after.every((title) => title.toLowerCase().includes(word.toLowerCase()))).toBe(true)
    await page.context().close()
  })
})
