import { mkdirSync } from 'node:fs'
import path from 'node:path'
import type { Page } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { closeBrowser, newPage } from '../support/browser.js'
import { signIn as signInAs } from '../support/session.js'
import { repoRoot, startService, type RunningService } from '../support/service.js'

// The seeded game with 1,500 achievements, finished by the demo player.
const LONG_GAME = 900_001

let service: RunningService
const shots = path.join(repoRoot, 'build', 'screenshots', 'progress')

beforeAll(async () => {
  service = await startService()
  mkdirSync(shots, { recursive: true })
})

afterAll(async () => {
  await closeBrowser()
  await service?.stop()
})

/** Waits until every save of the settings record that the page sent has been answered. */
function trackDetailSaves(page: Page) {
  let open = 0
  const bodies: Record<string, unknown>[] = []
  page.on('request', (req) => {
    if (new URL(req.url()).pathname !== '/api/account/game-details/' || req.method() !== 'POST') return
    const body = req.postDataJSON() as Record<string, unknown>
    if (Object.keys(body).length > 1) {
      open++
      bodies.push(body)
    }
  })
  page.on('requestfinished', (req) => {
    if (new URL(req.url()).pathname === '/api/account/game-details/' && Object.keys(req.postDataJSON() ?? {}).length > 1) open--
  })
  return { settled: () => expect.poll(() => open, { timeout: 10_000 }).toBe(0), bodies }
}

describe('progress and notes', () => {
  it('keeps a plan and a rating over a reload', async () => {
    const page = await newPage()
    await signInAs(page, service, 'player')
    const saves = trackDetailSaves(page)
    await page.goto(`${service.webBase}/games/${LONG_GAME}/my-progress`)
    await page.getByTestId('ratings').waitFor()
    await expect.poll(() => page.getByTestId('details-notice').count()).toBe(0)

    await page.getByRole('radio', { name: 'Мой ТОП' }).check()
    await expect.poll(() => page.getByTestId('rating-heading').textContent()).toBe('Мой ТОП')
    await page.getByTestId('dlc-plan').getByRole('button', { name: 'Да' }).click()
    await page.getByTestId('rating-description').fill('Лучшее путешествие года')
    await page.waitForTimeout(400)
    await saves.settled()
    await page.screenshot({ path: path.join(shots, 'progress-1280.png'), fullPage: true })

    await page.reload()
    await page.getByTestId('ratings').waitFor()
    await expect.poll(() => page.getByRole('radio', { name: 'Мой ТОП' }).isChecked()).toBe(true)
    expect(await page.getByTestId('rating-description').inputValue()).toBe('Лучшее путешествие года')
    expect(await page.getByTestId('dlc-plan').getByRole('button', { name: 'Да' }).getAttribute('aria-pressed')).toBe('true')
    // A save carries the whole set of fields, so nothing goes back to a default.
    expect(saves.bodies.at(-1)).toMatchObject({ game_id: LONG_GAME, rating: 'rating_top', game_dlc: 'dlc_will', game_finish: 'finish_success' })
    await page.close()
  })

  it('adds a note and deletes it at the bin at once', async () => {
    const page = await newPage()
    await signInAs(page, service, 'player')
    await page.goto(`${service.webBase}/games/${LONG_GAME}/my-notes`)
    await page.getByTestId('note').first().waitFor()
    const before = await page.getByTestId('note').count()

    await page.getByRole('button', { name: 'Плюс игры' }).click()
    await page.getByLabel('Название заметки').fill('Финал')
    await page.getByLabel('Текст заметки').fill('Последняя глава держит в напряжении до титров')
    await page.getByRole('button', { name: 'Добавить заметку' }).click()
    await expect.poll(() => page.getByTestId('note').count()).toBe(before + 1)
    expect(await page.getByTestId('note').first().textContent()).toContain('Последняя глава держит в напряжении')
    // The form is empty again and back at a plain note.
    expect(await page.getByLabel('Текст заметки').inputValue()).toBe('')
    expect(await page.getByRole('button', { name: 'Просто заметка' }).getAttribute('aria-pressed')).toBe('true')
    await page.screenshot({ path: path.join(shots, 'notes-1280.png'), fullPage: true })

    await page.getByTestId('note').first().getByRole('button', { name: 'Удалить заметку' }).click()
    await expect.poll(() => page.getByTestId('note').count()).toBe(before)
    expect(await page.locator('.p-confirmdialog').count()).toBe(0)
    await page.close()
  })
})

describe('achievements', () => {
  it('lists 1,500 achievements, filters, searches and opens one', async () => {
    const page = await newPage()
    await signInAs(page, service, 'player')
    await page.goto(`${service.webBase}/games/${LONG_GAME}/achivements`)
    await page.getByTestId('achievement-card').first().waitFor()
    // The newest unlock is on Steam, and the address names it.
    await page.waitForURL(`${service.webBase}/games/${LONG_GAME}/achivements/steam`)
    expect(await page.getByTestId('shown-count').textContent()).toBe('1500/1500')

    await page.locator('[data-filter="dlc"]').click()
    expect(await page.getByTestId('shown-count').textContent()).toBe('200/1500')
    await page.getByTestId('achievement-search').fill('маяк')
    const narrowed = await page.getByTestId('shown-count').textContent()
    expect(Number(narrowed!.split('/')[0])).toBeGreaterThan(0)
    expect(Number(narrowed!.split('/')[0])).toBeLessThan(200)
    await page.getByTestId('achievement-search').fill('')
    await page.locator('[data-filter="dlc"]').click()

    // A PlayStation list has no add-ons: the add-on filter returns to "all" there.
    await page.locator('[data-filter="dlc"]').click()
    await page.locator('[data-platform="PlayStation"]').first().click()
    await page.waitForURL(`${service.webBase}/games/${LONG_GAME}/achivements/playstation`)
    expect(await page.getByTestId('shown-count').textContent()).toBe('40/40')
    await page.screenshot({ path: path.join(shots, 'achievements-1280.png') })

    await page.goto(`${service.webBase}/games/${LONG_GAME}/achivements/steam`)
    const first = page.getByTestId('achievement-card').first()
    await first.waitFor()
    const id = await first.getAttribute('data-achievement')
    // The list route's "view/{x}" is the page of achievement x.
    await page.goto(`${service.webBase}/games/${LONG_GAME}/achivements/view/${id}`)
    await page.waitForURL(`${service.webBase}/games/${LONG_GAME}/achivements/view/${id}`)
    await page.getByTestId('achievement-title').waitFor()
    expect(await page.getByTestId('players-share').textContent()).toMatch(/^Получили [\d.]+% игроков \(\d+\/\d+\)$/)
    await page.close()
  })

  it('posts a comment with a link, replies, votes and deletes it', async () => {
    const page = await newPage()
    await signInAs(page, service, 'player')
    const groups = await (await fetch(`${service.apiBase}/api/game/public/${LONG_GAME}/achievements/`)).json()
    const id = groups[0].game_platform_infos[0].achievements[3].id
    await page.goto(`${service.webBase}/games/${LONG_GAME}/achivements/view/${id}`)
    await page.getByTestId('comment-form').waitFor()

    await page.getByLabel('Комментарий', { exact: true }).fill('Маршрут через северный мост быстрее')
    await page.getByTestId('comment-form').getByRole('button', { name: 'Ссылка' }).click()
    await page.getByTestId('link-title').fill('Гайд по мосту')
    await page.getByTestId('link-url').fill('example.org/bridge')
    await page.getByRole('button', { name: 'Отправить' }).click()

    const mine = page.getByTestId('comment').filter({ hasText: 'Маршрут через северный мост быстрее' })
    await mine.waitFor()
    const link = mine.getByRole('link', { name: 'Гайд по мосту' })
    expect(await link.getAttribute('href')).toBe('https://example.org/bridge')
    expect(await link.getAttribute('rel')).toBe('noopener noreferrer')
    // The chosen type was voted for the new comment at once; the vote is a second request that may
    // land after the comment is drawn.
    await expect.poll(() => mine.getByTestId('type-chip').textContent()).toContain('Ссылка')
    await expect.poll(() => mine.getByTestId('net-votes').textContent()).toBe('+1')

    await mine.getByRole('button', { name: 'Ответить' }).click()
    await mine.getByLabel('Ответ').fill('Проверил, работает')
    await mine.getByRole('button', { name: 'Отправить' }).click()
    await mine.getByTestId('reply').filter({ hasText: 'Проверил, работает' }).waitFor()

    // Pressing the own vote again withdraws it; with no votes left the comment can be classified anew.
    await mine.getByTestId('vote-yes').click()
    await expect.poll(() => mine.getByTestId('net-votes').count()).toBe(0)
    await mine.getByText('Классифицировать как:').waitFor()
    await mine.getByRole('button', { name: 'Совет' }).click()
    await expect.poll(() => mine.getByTestId('type-chip').textContent()).toContain('Совет')
    await expect.poll(() => mine.getByTestId('net-votes').textContent()).toBe('+1')
    await page.screenshot({ path: path.join(shots, 'achievement-1280.png'), fullPage: true })

    await mine.getByTestId('delete-comment').click()
    await page.locator('.p-confirmdialog-accept-button').click()
    await expect.poll(() => page.getByTestId('comment').filter({ hasText: 'Маршрут через северный мост быстрее' }).count()).toBe(0)
    await page.close()
  })

  it('shows a visitor the sign-in link instead of the form', async () => {
    const page = await newPage()
    const groups = await (await fetch(`${service.apiBase}/api/game/public/${LONG_GAME}/achievements/`)).json()
    const id = groups[0].game_platform_infos[0].achievements[0].id
    await page.goto(`${service.webBase}/games/${LONG_GAME}/achivements/view/${id}`)
    await page.getByTestId('sign-in-hint').waitFor()
    expect(await page.getByTestId('comment-form').count()).toBe(0)
    await page.close()
  })
})
