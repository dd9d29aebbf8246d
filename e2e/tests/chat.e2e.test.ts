// Two people in two browsers talk in a direct conversation: the one who types is seen typing, the
// message arrives live, its read report comes back; then the service dies mid-conversation and
// comes back on the same data, and the conversation goes on with nothing lost and nothing twice.
// A message sent while the service was away waits, not sent, in its own bubble until "Повторить".
import { rmSync } from 'node:fs'
import type { Page } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { closeBrowser, newPage } from '../support/browser.js'
import { startService, type RunningService } from '../support/service.js'
import { navigate, signIn } from '../support/session.js'

let service: RunningService
let dataDir = ''

beforeAll(async () => {
  service = await startService()
  dataDir = service.dataDir
})

afterAll(async () => {
  await closeBrowser()
  await service?.stop()
  if (dataDir) rmSync(dataDir, { recursive: true, force: true })
})

async function tokenOf(page: Page): Promise<string> {
  const auth = await page.evaluate(() => JSON.parse(localStorage.getItem('auth') ?? 'null'))
  return auth.accessToken as string
}

async function api(token: string, path: string, init: { method?: string; body?: unknown } = {}) {
  const res = await fetch(`${service.apiBase}${path}`, {
    method: init.method ?? 'GET',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: init.body === undefined ? undefined : JSON.stringify(init.body),
  })
  const text = await res.text()
  return { status: res.status, body: text ? JSON.parse(text) : null }
}

const composer = (page: Page) => page.getByTestId('composer-text')
const subtitle = (page: Page) => page.getByTestId('thread-subtitle')
/** How many message rows show exactly this text. */
const shown = (page: Page, text: string) => page.getByTestId('message').filter({ hasText: text }).count()
/** Whether the page's chat socket is open. */
const live = (page: Page) => page.locator('main.thread-page').getAttribute('data-connected')

describe('chat', () => {
  it('two players talk live, and the conversation survives a restart of the service', async () => {
    const alice = await newPage()
    const bob = await newPage()
    await signIn(alice, service, 'player')
    await signIn(bob, service, 'new')
    const [aliceToken, bobToken] = [await tokenOf(alice), await tokenOf(bob)]
    const bobUser = (await api(bobToken, '/api/account/user/')).body as { id: number; nickname: string }

    // Friends first, through the service: the friends page has its own test.
    const request = await api(aliceToken, '/api/chat/friends/send/', { method: 'POST', body: { to_user_id: bobUser.id } })
    expect((await api(bobToken, `/api/chat/friends/accept/${request.body.id}/`, { method: 'PATCH' })).status).toBeLessThan(300)

    // Alice starts the direct conversation from the list page's dialog.
    await navigate(alice, service, '/user/messages')
    await alice.getByRole('button', { name: 'Новая беседа' }).first().click()
    await alice.getByTestId('new-thread-friend').filter({ hasText: bobUser.nickname }).click()
    await alice.getByRole('button', { name: 'Создать' }).click()
    await alice.waitForURL(/\/user\/messages\/\d+$/)
    const threadPath = new URL(alice.url()).pathname
    await expect.poll(() => alice.getByTestId('thread-title').innerText()).toBe(bobUser.nickname)

    await navigate(bob, service, threadPath)
    await expect.poll(() => bob.getByTestId('thread-title').innerText()).toBe('player')
    await expect.poll(() => Promise.all([live(alice), live(bob)])).toEqual(['yes', 'yes'])
    await bob.getByText('Начните беседу, отправив первое сообщение').waitFor()
    await expect.poll(() => alice.evaluate(() => document.title)).toContain(`Чат с ${bobUser.nickname}`)

    // Typing shows on the other side, the message arrives live and its read report comes back.
    await composer(alice).pressSequentially('Привет, как дела?', { delay: 20 })
    await expect.poll(() => subtitle(bob).innerText()).toBe('player печатает...')
    await composer(alice).press('Enter')
    await expect.poll(() => shown(bob, 'Привет, как дела?')).toBe(1)
    await expect.poll(() => shown(alice, 'Привет, как дела?')).toBe(1)
    await expect.poll(() => composer(alice).inputValue()).toBe('')
    await expect.poll(() => alice.getByTestId('read-mark').last().getAttribute('data-read')).toBe('yes')
    await expect.poll(() => subtitle(bob).innerText(), { timeout: 6000 }).toBe('В сети')

    // The service dies: what Alice sends meanwhile waits in its bubble, not sent, with "Повторить".
    await service.kill()
    await expect.poll(() => Promise.all([live(alice), live(bob)])).toEqual(['no', 'no'])
    await composer(alice).fill('Пока сервис лежал')
    await composer(alice).press('Enter')
    expect(await composer(alice).inputValue()).toBe('')
    const unsent = alice.getByTestId('outgoing').filter({ hasText: 'Пока сервис лежал' })
    await unsent.getByText('Не отправлено').waitFor()
    await unsent.getByText('Ошибка отправки сообщения').waitFor()

    // It comes back on the same data; both sockets reconnect by themselves.
    service = await startService({ dataDir })
    const reconnected = { timeout: 40_000, intervals: [500] }
    await expect.poll(() => Promise.all([live(alice), live(bob)]), reconnected).toEqual(['yes', 'yes'])
    await composer(bob).pressSequentially('Я тут', { delay: 40 })
    await expect.poll(() => subtitle(alice).innerText()).toBe(`${bobUser.nickname} печатает...`)
    await composer(bob).press('Enter')
    await expect.poll(() => shown(alice, 'Я тут')).toBe(1)

    await unsent.getByRole('button', { name: 'Повторить' }).click()
    await expect.poll(() => shown(bob, 'Пока сервис лежал')).toBe(1)
    await expect.poll(() => shown(alice, 'Пока сервис лежал')).toBe(1)
    expect(await alice.getByTestId('outgoing').count()).toBe(0)

    // Nothing twice, on the pages or on the service.
    for (const page of [alice, bob]) {
      for (const text of ['Привет, как дела?', 'Я тут', 'Пока сервис лежал']) expect(await shown(page, text)).toBe(1)
    }
    const threadId = Number(threadPath.split('/').pop())
    const stored = (await api(aliceToken, `/api/chat/threads/${threadId}/messages/`)).body as { content: string }[]
    expect(stored.map((m) => m.content)).toEqual(['Привет, как дела?', 'Я тут', 'Пока сервис лежал'])

    await alice.context().close()
    await bob.context().close()
  })
})
