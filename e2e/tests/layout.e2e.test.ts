import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import type { Page } from 'playwright-core'
import { closeBrowser, newPage } from '../support/browser.js'
import { navigate as navigateTo, signIn as signInAs, type DemoAccount } from '../support/session.js'
import { startService, type RunningService } from '../support/service.js'

let service: RunningService
const signIn = (page: Page, account: DemoAccount) => signInAs(page, service, account)
const navigate = (page: Page, path: string) => navigateTo(page, service, path)

beforeAll(async () => {
  service = await startService()
})

afterAll(async () => {
  await closeBrowser()
  await service?.stop()
})

const bar = (page: Page) => page.getByTestId('left-bar')
const badge = (page: Page, title: string) => bar(page).locator('.menu__entry', { hasText: title }).locator('.menu__badge')

describe('navigation bar', () => {
  it('offers sign-in to a visitor, with both menus and the public page marked', async () => {
    const page = await newPage()
    await page.goto(service.webBase + '/games')
    await bar(page).waitFor()
    await expect(bar(page).getByRole('link', { name: 'Авторизоваться' }).getAttribute('href')).resolves.toBe('/account/auth')
    expect(await bar(page).getByRole('button', { name: 'Выход' }).count()).toBe(0)
    expect(await bar(page).getByTestId('user-card').count()).toBe(0)
    expect(await bar(page).locator('[aria-current="page"]').allTextContents()).toEqual(['Игры'])
    expect(await bar(page).locator('.menu__group-title').allTextContents()).toEqual(['Твой Уголок', 'Публичная зона'])
    expect((await bar(page).getByTestId('client-version').textContent())?.startsWith('v')).toBe(true)
    expect(await page.title()).toBe('Публичная зона — подборка игр Вантора | Вантор')
    await page.context().close()
  })

  it('shows a signed-in player the card, the badges and the way out', async () => {
    const page = await newPage()
    await signIn(page, 'player')
    await expect(bar(page).getByTestId('user-nickname').textContent()).resolves.toBe('@player')
    await badge(page, 'Уведомления').waitFor()
    expect(await badge(page, 'Актуальное').textContent()).toBe('2')
    expect(await badge(page, 'Друзья').textContent()).toBe('2')
    expect(await badge(page, 'Сообщения').textContent()).toBe('5')
    expect(await badge(page, 'Уведомления').textContent()).toBe('6')
    expect(await bar(page).getByTestId('user-card').getAttribute('data-tier')).not.toBeNull()
    expect(await bar(page).getByRole('link', { name: 'Панель Модера' }).count()).toBe(0)

    await bar(page).getByRole('button', { name: 'Выход' }).click()
    await page.waitForURL(`${service.webBase}/account/auth`)
    expect(await page.getByTestId('left-bar').count()).toBe(0)
    await navigate(page, '/games')
    await bar(page).getByRole('link', { name: 'Авторизоваться' }).waitFor()
    expect(await bar(page).locator('.menu__badge').count()).toBe(0)
    await page.context().close()
  })

  it('gives staff the admin area without the bar, and sends a player from it to the dashboard', async () => {
    const staff = await newPage()
    await signIn(staff, 'staff')
    await bar(staff).getByRole('link', { name: 'Панель Модера' }).waitFor()
    await navigate(staff, '/user/admin/games')
    await staff.locator('.layout[data-bar="hidden"]').waitFor()
    expect(await staff.getByTestId('left-bar').count()).toBe(0)
    await staff.context().close()

    const player = await newPage()
    await signIn(player, 'player')
    await navigate(player, '/user/admin/games').catch(() => undefined)
    await player.waitForURL(`${service.webBase}/user/dashboard`)
    await bar(player).waitFor()
    await player.context().close()
  })

  it('shows the slug page for an unknown address', async () => {
    const page = await newPage()
    await page.goto(service.webBase + '/no/such/place')
    await page.getByRole('heading', { name: '404' }).waitFor()
    await expect(page.getByText('Страница не найдена.').isVisible()).resolves.toBe(true)
    await expect(page.getByRole('link', { name: 'На главную' }).getAttribute('href')).resolves.toBe('/')
    expect(await page.title()).toBe('404 - Страница не найдена | Вантор')
    expect(await page.locator('meta[name="robots"]').getAttribute('content')).toBe('noindex, nofollow')
    expect(await page.getByTestId('left-bar').count()).toBe(0)
    expect(new URL(page.url()).pathname).toBe('/no/such/place')
    await page.context().close()
  })
})

describe('support widget', () => {
  it('files a new ticket that opens with its message and is listed first', async () => {
    const page = await newPage()
    await signIn(page, 'player')
    await page.getByTestId('support-button').click()
    const dialog = page.getByTestId('support-dialog')
    await dialog.getByRole('heading', { name: 'Мои обращения' }).waitFor()
    await dialog.getByTestId('ticket-row').first().waitFor()
    const before = await dialog.getByTestId('ticket-row').count()

    await dialog.getByRole('button', { name: 'Новое обращение' }).click()
    await dialog.getByRole('heading', { name: 'Новое обращение' }).waitFor()
    const subject = `Проверка виджета ${Date.now()}`
    await dialog.locator('input[name="subject"]').fill(subject)
    await dialog.locator('textarea[name="message"]').fill('Кнопка «Сохранить» не реагирует.')
    await dialog.getByRole('button', { name: 'Отправить' }).click()

    await dialog.getByRole('heading', { name: 'Обращение' }).waitFor()
    await dialog.getByText(subject).waitFor()
    expect(await dialog.getByTestId('ticket-messages').locator('li').allTextContents()).toEqual([
      expect.stringContaining('Кнопка «Сохранить» не реагирует.'),
    ])
    await expect(dialog.locator('.p-tag').textContent()).resolves.toBe('Открыт')

    await dialog.getByRole('button', { name: 'Назад' }).click()
    await dialog.getByRole('heading', { name: 'Мои обращения' }).waitFor()
    await expect(dialog.getByTestId('ticket-row').first().locator('.ticket-row__subject').textContent()).resolves.toBe(subject)
    expect(await dialog.getByTestId('ticket-row').count()).toBe(before + 1)
    await page.context().close()
  })

  it('stays open on the next page', async () => {
    const page = await newPage()
    await signIn(page, 'player')
    await page.getByTestId('support-button').click()
    const dialog = page.getByTestId('support-dialog')
    await dialog.getByTestId('ticket-row').first().click()
    await dialog.getByRole('heading', { name: 'Обращение' }).waitFor()

    await navigate(page, '/games')
    // The new page is in place once it has set its title.
    await page.waitForFunction(() => document.title === 'Публичная зона — подборка игр Вантора | Вантор')
    await expect(bar(page).locator('[aria-current="page"]').textContent()).resolves.toBe('Игры')
    await expect(dialog.isVisible()).resolves.toBe(true)
    await expect(dialog.getByRole('heading', { name: 'Обращение' }).isVisible()).resolves.toBe(true)
    await page.context().close()
  })

  it('asks a visitor to sign in first', async () => {
    const page = await newPage()
    await page.goto(service.webBase + '/games')
    await page.getByTestId('support-button').click()
    const dialog = page.getByTestId('support-dialog')
    await dialog.getByText('Чтобы написать в поддержку, нужно войти в аккаунт.').waitFor()
    await expect(dialog.locator('a[href^="mailto:"]').count()).resolves.toBe(1)
    await page.context().close()
  })
})
