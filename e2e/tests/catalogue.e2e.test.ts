import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import type { Page } from 'playwright-core'
import { closeBrowser, newPage } from '../support/browser.js'
import { startService, type RunningService } from '../support/service.js'
import { startSignedIn } from '../support/session.js'

let service: RunningService

beforeAll(async () => {
  service = await startService()
})

afterAll(async () => {
  await closeBrowser()
  await service?.stop()
})

/** Paths of the service calls the page makes from now on. */
function recordCalls(page: Page): string[] {
  const calls: string[] = []
  page.on('request', (req) => {
    const url = new URL(req.url())
    if (url.origin === service.apiBase && req.method() !== 'OPTIONS') calls.push(url.pathname + url.search)
  })
  return calls
}

/** A page signed in as `user` with a token the service issued, as if a sign-in had happened before. */
async function signedInPage(user: string): Promise<Page> {
  const page = await newPage()
  await startSignedIn(page, service, user)
  return page
}

async function api<T>(path: string, token?: string): Promise<T> {
  const res = await fetch(service.apiBase + path, { headers: token ? { Authorization: `Bearer ${token}` } : {} })
  expect(res.status, path).toBe(200)
  return (await res.json()) as T
}

describe('catalogue', () => {
  it('shows the four collections, each with its first 8 games', async () => {
    const page = await newPage()
    const calls = recordCalls(page)
    await page.goto(`${service.webBase}/games`)
    for (const key of ['recent', 'top', 'hours', 'rating']) {
      const cards = page.locator(`[data-collection="${key}"] [data-testid="game-card"]`)
      await cards.nth(7).waitFor()
      expect(await cards.count(), key).toBe(8)
    }
    expect(await page.title()).toBe('Публичная зона — подборка игр Вантора | Вантор')
    const popular = await api<{ id: number; title: string }[]>('/api/groups-game-popular')
    const first = page.locator('[data-collection="top"] [data-testid="game-card"]').first()
    expect(await first.getAttribute('href')).toBe(`/games/${popular[0].id}`)
    expect(await first.textContent()).toContain(popular[0].title)
    expect(calls.filter((c) => c.startsWith('/api/groups-game-')).sort()).toEqual([
      '/api/groups-game-most-played',
      '/api/groups-game-popular',
      '/api/groups-game-rating',
      '/api/groups-game-recent',
    ])
    await page.context().close()
  })

  it('finds a game from the navigation bar and opens its page', async () => {
    const page = await newPage()
    const calls = recordCalls(page)
    await page.goto(`${service.webBase}/games`)
    const box = page.getByPlaceholder('Поиск игр и достижений')
    await box.click()
    await expect(page.getByTestId('global-search-panel').textContent()).resolves.toContain(
      'Введите название игры или достижения, которое хотите найти',
    )
    await box.pressSequentially('harbor', { delay: 40 })
    const hit = page.getByTestId('search-hit').filter({ hasText: 'Игра' }).first()
    await hit.waitFor()
    // Typing six letters quickly makes one search.
    expect(calls.filter((c) => c.startsWith('/api/game/search/'))).toEqual(['/api/game/search/?query=harbor'])

    const href = (await hit.getAttribute('href'))!
    expect(href).toMatch(/^\/games\/\d+$/)
    const game = await api<{ title: string }>(`/api/game/public/${href.split('/')[2]}`)
    await hit.click()
    await page.waitForURL(`${service.webBase}${href}`)
    await expect(page.getByTestId('game-title').textContent()).resolves.toContain(game.title)
    expect(await box.inputValue()).toBe('')
    expect(await page.getByTestId('global-search-panel').count()).toBe(0)
    expect(await page.title()).toBe(`${game.title} — Лента | Вантор`)
    await page.context().close()
  })
})

describe('game page', () => {
  it('asks an anonymous visitor for no library entry and says the game is not played', async () => {
    const page = await newPage()
    const calls = recordCalls(page)
    await page.goto(`${service.webBase}/games/42/my-progress`)
    await page.getByTestId('not-played').waitFor()
    await page.getByTestId('game-facts').waitFor()
    expect(await page.getByTestId('not-played').textContent()).toContain('Ты в эту игру ещё не играл')
    expect(calls).toContain('/api/game/public/42')
    expect(calls).toContain('/api/game/public/42/achievements/stats/')
    expect(calls.filter((c) => c.includes('/user-game/'))).toEqual([])
    await page.context().close()
  })

  it("loads a signed-in player's library entry and opens the bug form for the game", async () => {
    const page = await signedInPage('player')
    const token = await service.issueToken('player')
    const library = await api<{ game_id: number; title: string }[]>('/api/account/user-games/', token)
    const { game_id: id, title } = library[0]
    const calls = recordCalls(page)
    await page.goto(`${service.webBase}/games/${id}/my-progress`)
    await page.getByTestId('status').waitFor()
    await expect.poll(() => calls).toContain(`/api/game/account/user-game/${id}/`)

    // The game menu of the navigation bar points at this game's sections.
    const menuLink = page.getByTestId('left-bar').getByRole('link', { name: 'Об игре' })
    expect(await menuLink.getAttribute('href')).toBe(`/games/${id}/about-the-game`)

    await page.getByTestId('bug-report').click()
    await expect.poll(() => page.locator('input[name="subject"]').inputValue()).toBe(`Баг в игре: ${title}`)
    await expect.poll(() => page.locator('textarea[name="message"]').inputValue()).toBe(`Игра: ${title} (ID ${id})\n\nОписание проблемы:\n`)
    await page.context().close()
  })

  it('collapses the header once the content scrolls and keeps it collapsed', async () => {
    // A low window, so that the feed's empty state reaches below its edge and the content can scroll.
    const page = await newPage(undefined, { viewport: { width: 1280, height: 480 } })
    await page.goto(`${service.webBase}/games/42`)
    await page.getByTestId('feed-empty').waitFor()
    expect(await page.getByTestId('feed-empty').textContent()).toContain('В ленте игры пока пусто')
    const margin = () => page.getByTestId('game-content').evaluate((el) => getComputedStyle(el).marginTop)
    expect(await margin()).toBe('465px')
    await page.mouse.move(800, 600)
    await page.mouse.wheel(0, 200)
    await page.waitForFunction(() => document.querySelector('[data-testid="game-header"]')?.getAttribute('data-stage') === '2')
    await page.mouse.wheel(0, -2000)
    await page.waitForTimeout(300)
    expect(await page.getByTestId('game-header').getAttribute('data-stage')).toBe('2')
    expect(await margin()).toBe('75px')
    await page.context().close()
  })

  it('shows "Игра не найдена" for an unknown game', async () => {
    const page = await newPage()
    await page.goto(`${service.webBase}/games/999999`)
    await page.getByText('Игра не найдена').waitFor()
    await expect(page.getByRole('heading', { name: '404 Ошибка' }).isVisible()).resolves.toBe(true)
    expect(await page.title()).toBe('404 - Игра не найдена | Вантор')
    await page.context().close()
  })
})
