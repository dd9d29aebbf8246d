// Staff's operations pages: a test notification sent to oneself arrives in the notification centre,
// and every operations and money page pictured on a laptop and a phone in both themes.
import path from 'node:path'
import { describe, expect, it } from 'vitest'
import { lookAtPage } from '../support/axe.js'
import { newPage } from '../support/browser.js'
import { useBrowserService } from '../support/browserService.js'
import { laptop, PHONE, SHOTS } from '../support/look.js'
import { navigate, setNightmode, signIn, startSignedIn } from '../support/session.js'

const service = useBrowserService()

describe('test notifications', () => {
  it('sends one to "me" and finds it in the notification centre', async () => {
    const page = await newPage()
    await signIn(page, service, 'staff')
    await navigate(page, service, '/user/admin/notifications-test')
    const title = `Проверка канала ${Date.now()}`
    const titleField = page.getByLabel('Заголовок')
    await expect.poll(() => titleField.inputValue()).toBe('Тест уведомления')
    await titleField.fill(title)
    const send = page.getByRole('button', { name: 'Отправить тест' })
    expect(await send.isEnabled()).toBe(true)
    await send.click()
    await page.getByRole('heading', { name: 'Результат' }).waitFor()
    await expect.poll(() => page.locator('.result').textContent()).toContain('Обработано юзеров: 1, успешных доставок: 1.')

    await navigate(page, service, '/user/notifications')
    const item = page.locator('.notification-item', { hasText: title })
    await item.waitFor()
    expect(await item.textContent()).toContain('Это тестовая нотификация из админки.')
    await page.context().close()
  })

  it('holds back a send to everyone until it is confirmed, and an unknown source asks nothing', async () => {
    const page = await newPage()
    await signIn(page, service, 'staff')
    await navigate(page, service, '/user/admin/notifications-test')
    await page.getByLabel('Всем активным').check()
    const send = page.getByRole('button', { name: 'Отправить тест' })
    await expect.poll(() => send.isEnabled()).toBe(false)
    await page.getByLabel('Я подтверждаю: разослать ВСЕМ активным юзерам').check()
    await expect.poll(() => send.isEnabled()).toBe(true)

    const asked: string[] = []
    page.on('request', (r) => {
      if (r.url().includes('/api/admin/parse/')) asked.push(r.url())
    })
    await navigate(page, service, '/user/admin/parsing/steam')
    await page.getByText('Неизвестный источник «steam». Поддерживаются: hltb, stratege, psnprofiles, trueachievements.').waitFor()
    expect(await page.locator('table').count()).toBe(0)
    expect(asked).toEqual([])
    await page.context().close()
  })
})

const PAGES: readonly [name: string, address: string, ready: string][] = [
  ['dashboard', '/user/admin/dashboard', '.lines li'],
  ['parsing', '/user/admin/parsing', '.source'],
  ['parsing-source', '/user/admin/parsing/stratege', '.p-datatable-tbody tr a'],
  ['cron', '/user/admin/cron', '.job'],
  ['tokens', '/user/admin/tokens', '.checks'],
  ['vantor-config', '/user/admin/vantor-config', '.config'],
  ['notifications-test', '/user/admin/notifications-test', '.test-form'],
  ['payments', '/user/admin/payments', '.p-datatable-tbody tr a.user-link'],
  ['subscriptions', '/user/admin/subscriptions', '.p-datatable-tbody tr a.user-link'],
  ['subscription-types', '/user/admin/subscription-types', '.plan'],
  ['affiliates', '/user/admin/affiliates', '.p-datatable-tbody tr a.user-link'],
]

describe.each([
  ['light', false],
  ['dark', true],
])('operations pages in the %s theme', (theme, dark) => {
  it.each([
    ['laptop', laptop(1280)],
    ['phone', PHONE],
  ] as const)('on a %s: content in sight, no serious accessibility fault, a screenshot each', async (size, options) => {
    const page = await newPage(undefined, options)
    await setNightmode(service, await startSignedIn(page, service, 'moderator'), dark)
    const faults: string[] = []
    for (const [name, address, ready] of PAGES) {
      await page.goto(`${service.webBase}${address}`)
      faults.push(...(await lookAtPage(page, name, ready, path.join(SHOTS, `admin-${name}-${size}-${theme}.png`), size === 'laptop')))
    }
    expect(faults).toEqual([])
    await page.context().close()
  }, 300_000)
})
