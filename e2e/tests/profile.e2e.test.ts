// The gamer identity as a person uses it: a fresh account links a demo Steam account through every
// step and adds and removes its key; the player publishes the gamer card and the public page opens
// for a visitor who is not signed in; a hidden page shows only its header and the lock. Pictures of
// every page go to build/screenshots/look (laptop and phone, light and dark).
import { mkdirSync } from 'node:fs'
import path from 'node:path'
import type { Page } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { animationsDone } from '../support/axe.js'
import { closeBrowser, newPage } from '../support/browser.js'
import { startService, type RunningService } from '../support/service.js'
import { setNightmode, signIn, startSignedIn } from '../support/session.js'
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

const LAPTOP = laptop(1280)
// Any well-formed Steam ID resolves to a made-up profile on the local service.
const DEMO_STEAM_ID = '76561198765432109'
const DEMO_KEY = 'ABCDEF0123456789abcdef0123456789'

async function settle(page: Page): Promise<void> {
  await page.waitForLoadState('networkidle')
  await animationsDone(page)
}
const shot = (page: Page, name: string) => page.screenshot({ path: path.join(shots, `${name}.png`), fullPage: true })

async function api(token: string, p: string, init: { method?: string; body?: unknown } = {}) {
  const res = await fetch(`${service.apiBase}${p}`, {
    method: init.method ?? 'GET',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: init.body === undefined ? undefined : JSON.stringify(init.body),
  })
  return { status: res.status, body: await res.json() }
}
const tokenOf = async (page: Page) =>
  (await page.evaluate(() => JSON.parse(localStorage.getItem('auth') ?? 'null'))).accessToken as string

describe('platform accounts', () => {
  it('a fresh account links a Steam account the demo data never named, adds its key and removes it; the key stays off the device', async () => {
    const page = await newPage(undefined, LAPTOP)
    await signIn(page, service, 'new')
    await page.goto(`${service.webBase}/user/profile`)
    const steamId = page.getByLabel('Steam ID', { exact: true })
    await steamId.fill(DEMO_STEAM_ID)
    await page.getByRole('button', { name: 'Отправить Steam ID' }).click()

    const confirm = page.getByRole('dialog', { name: 'Подтверди Steam аккаунт' })
    await confirm.getByText('Это твой аккаунт?').waitFor()
    await settle(page)
    await shot(page, 'profile-steam-confirm-laptop-light')
    await confirm.getByRole('button', { name: 'Подтверждаю' }).click()
    // The success is said before the key dialog comes, which opens from it.
    await confirm.getByText('Успех. Закрой окно и радуйся жизни').waitFor()
    await settle(page)
    await shot(page, 'profile-steam-success-laptop-light')
    await confirm.getByRole('button', { name: 'Дальше: ключ Steam' }).click()

    const keyDialog = page.getByRole('dialog', { name: 'Почти Успех!' })
    await keyDialog.getByText('Steam аккаунт добавлен на твой аккаунт Вантора').waitFor()
    // A wrong key is refused with the id named, and the field is empty again.
    await keyDialog.getByPlaceholder('введи ключ веб-API Steam').fill('не ключ')
    await keyDialog.getByRole('button', { name: 'Проверить' }).click()
    await keyDialog.getByText(`также проверь, что ключ подключён именно к твоему ID ${DEMO_STEAM_ID}`).waitFor()
    expect(await keyDialog.getByPlaceholder('введи ключ веб-API Steam').inputValue()).toBe('')
    await settle(page)
    await shot(page, 'profile-steam-key-laptop-light')
    await keyDialog.getByPlaceholder('введи ключ веб-API Steam').fill(DEMO_KEY)
    await keyDialog.getByRole('button', { name: 'Проверить' }).click()
    await keyDialog.waitFor({ state: 'hidden' })

    await page.getByRole('button', { name: 'Удалить ключ Steam' }).waitFor()
    expect(await steamId.isDisabled()).toBe(true)
    expect(await page.locator('.platform-card').first().innerText()).toContain('Подключено')
    const stored = await page.evaluate(() => JSON.stringify({ ...localStorage }))
    expect(stored).toContain(DEMO_STEAM_ID)
    expect(stored).not.toContain(DEMO_KEY)
    await settle(page)
    await shot(page, 'profile-platforms-linked-laptop-light')

    await page.getByRole('button', { name: 'Удалить ключ Steam' }).click()
    const removal = page.getByRole('dialog', { name: 'Удаление Ключа Стима' })
    await removal.getByRole('button', { name: 'Да, я понимаю' }).click()
    await removal.waitFor({ state: 'hidden' })
    await expect.poll(() => page.getByRole('button', { name: 'Удалить ключ Steam' }).count()).toBe(0)
    const user = (await api(await tokenOf(page), '/api/account/user/')).body
    expect(user).toMatchObject({ steam_id: DEMO_STEAM_ID, steam_key: '' })
    await page.context().close()
  })

  it('a private Steam profile shows the access alert, whose dialog re-checks the privacy', async () => {
    const page = await newPage(undefined, LAPTOP)
    await signIn(page, service, 'new')
    await page.goto(`${service.webBase}/user/profile`)
    await page.getByLabel('Steam ID', { exact: true }).fill('76561198000000002')
    await page.getByRole('button', { name: 'Отправить Steam ID' }).click()
    await page.getByRole('dialog', { name: 'Подтверди Steam аккаунт' }).getByRole('button', { name: 'Подтверждаю' }).click()
    await page.getByText('Проблема с доступом к данным. Закрой окно и кликни на красный знак').waitFor()
    await page.keyboard.press('Escape')
    await page.getByRole('button', { name: 'Ошибка доступа к Steam. Кликни для исправления' }).click()
    const privacy = page.getByRole('dialog', { name: 'Ошибка приватности' })
    await privacy.getByRole('button', { name: 'Проверить доступ' }).click()
    await privacy.getByText('Проблема с доступом к данным всё ещё есть').waitFor()
    await settle(page)
    await shot(page, 'profile-privacy-laptop-light')
    await page.context().close()
  })
})

describe('gamer card and public page', () => {
  it('the player publishes the card, and the public page opens for a visitor who is not signed in', async () => {
    const page = await newPage(undefined, LAPTOP)
    const token = await startSignedIn(page, service, 'player')
    await api(token, '/api/account/user/', { method: 'PATCH', body: { is_public: false } })
    await page.goto(`${service.webBase}/user/gamerCard`)
    const publish = page.getByRole('switch', { name: 'Видна всем' })
    await publish.waitFor()
    expect(await publish.isChecked()).toBe(false)
    await publish.click()
    await expect.poll(async () => (await api(token, '/api/account/user/')).body.is_public).toBe(true)
    await page.getByRole('tab', { name: 'Твоя история' }).click()
    await page.locator('.history-card').first().waitFor()
    await page.context().close()

    const visitor = await newPage(undefined, LAPTOP)
    await visitor.goto(`${service.webBase}/gamers/player`)
    await visitor.getByRole('heading', { name: '@player' }).waitFor()
    await visitor.getByText(/^С нами уже \d+ (год|года|лет|месяц|месяца|месяцев)/).waitFor()
    await visitor.getByRole('heading', { name: 'Последние запущенные игры' }).waitFor()
    await visitor.getByRole('heading', { name: 'Моя игровая история' }).waitFor()
    // Friendship actions send a visitor to sign in.
    await visitor.getByRole('button', { name: 'Добавить в друзья' }).click()
    await visitor.waitForURL(`${service.webBase}/account/auth`)
    await visitor.context().close()
  })

  it('a hidden page shows the header and the lock, and nothing else', async () => {
    const visitor = await newPage(undefined, LAPTOP)
    await visitor.goto(`${service.webBase}/gamers/dark_mage`)
    await visitor.getByText('Игрок ограничил показ информации на своей публичной странице').waitFor()
    await visitor.getByRole('heading', { name: '@dark_mage' }).waitFor()
    expect(await visitor.getByText('Начато').count()).toBe(0)
    expect(await visitor.getByText('Моя игровая история').count()).toBe(0)
    await settle(visitor)
    await shot(visitor, 'gamer-hidden-laptop-light')
    await visitor.goto(`${service.webBase}/gamers/no_such_gamer`)
    await visitor.getByText('Страница не найдена').first().waitFor()
    await visitor.context().close()
  })
})

describe.each([
  ['light', false],
  ['dark', true],
])('pictures in the %s theme', (theme, dark) => {
  it('the profile tabs, the gamer card and the public page on a phone and a laptop', async () => {
    for (const [size, options] of [['phone', PHONE], ['laptop', LAPTOP]] as const) {
      const page = await newPage(undefined, options)
      await setNightmode(service, await startSignedIn(page, service, 'player'), dark)
      await page.goto(`${service.webBase}/user/profile`)
      await page.getByLabel('Steam ID', { exact: true }).waitFor()
      await settle(page)
      await shot(page, `profile-platforms-${size}-${theme}`)
      for (const [tab, name] of [['payments', 'Платежи и подписки'], ['referral', 'Реферальная программа']] as const) {
        await page.getByRole('tab', { name }).click()
        await settle(page)
        await shot(page, `profile-${tab}-${size}-${theme}`)
      }
      await page.goto(`${service.webBase}/user/gamerCard`)
      await page.getByRole('switch', { name: 'Видна всем' }).waitFor()
      await settle(page)
      await shot(page, `gamer-card-${size}-${theme}`)
      await page.goto(`${service.webBase}/gamers/collector`)
      await page.getByRole('heading', { name: '@collector' }).waitFor()
      await settle(page)
      await shot(page, `gamer-page-${size}-${theme}`)
      // Nothing sticks out sideways on a phone.
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth)
      expect(overflow).toBeLessThanOrEqual(0)
      await page.context().close()
    }
  })
})
