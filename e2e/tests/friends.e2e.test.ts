// Two people in two browsers: one asks the other to be friends, the other accepts on the friends
// page, both see each other as friends, and the friend can be written to at once.
import type { Page } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { closeBrowser, newPage } from '../support/browser.js'
import { startService, type RunningService } from '../support/service.js'
import { navigate, signIn } from '../support/session.js'

let service: RunningService

beforeAll(async () => {
  service = await startService()
})

afterAll(async () => {
  await closeBrowser()
  await service?.stop()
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
  return { status: res.status, body: await res.json() }
}

const requestRows = (page: Page) => page.getByTestId('friend-request')
const friendNames = (page: Page) => page.getByTestId('friend-card').locator('h2').allTextContents()

describe('friends', () => {
  it('a request sent by one player is accepted by the other on the friends page, and both become friends', async () => {
    const alice = await newPage()
    const bob = await newPage()
    await signIn(alice, service, 'player')
    await signIn(bob, service, 'new')
    const aliceToken = await tokenOf(alice)
    const bobToken = await tokenOf(bob)
    const bobUser = (await api(bobToken, '/api/account/user/')).body as { id: number; nickname: string }

    // The button that sends it belongs to the public gamer page; its call is the store's.
    const sent = await api(aliceToken, '/api/chat/friends/send/', { method: 'POST', body: { to_user_id: bobUser.id, message: 'Привет! Давай дружить' } })
    expect(sent.status).toBe(201)

    // Bob was told, and the address from the notification opens his requests.
    const bobInbox = await api(bobToken, '/api/notifications/inbox/?page=1&page_size=5')
    expect(JSON.stringify(bobInbox.body)).toContain('friend_request_new')

    await navigate(bob, service, '/user/friends?tab=requests')
    await expect.poll(() => requestRows(bob).count()).toBe(1)
    const row = requestRows(bob).first()
    expect(await row.getAttribute('data-direction')).toBe('incoming')
    expect(await row.innerText()).toContain('player')
    expect(await row.innerText()).toContain('Привет! Давай дружить')
    expect(await bob.getByRole('tab', { name: /Заявки/ }).innerText()).toContain('1')

    await row.getByRole('button', { name: 'Принять заявку' }).click()
    await expect.poll(() => requestRows(bob).count()).toBe(0)
    await bob.getByText('Нет заявок в друзья').waitFor()
    await bob.getByRole('tab', { name: /Друзья/ }).click()
    await expect.poll(() => friendNames(bob)).toEqual(['@player'])

    // Alice sees Bob among her friends after her page loads the lists again.
    await navigate(alice, service, '/user/friends')
    await expect.poll(() => friendNames(alice)).toContain(`@${bobUser.nickname}`)
    const aliceInbox = await api(aliceToken, '/api/notifications/inbox/?page=1&page_size=5')
    expect(JSON.stringify(aliceInbox.body)).toContain('friend_request_accepted')

    // Writing to the new friend opens a direct conversation with him.
    const card = alice.getByTestId('friend-card').filter({ hasText: `@${bobUser.nickname}` })
    await card.getByRole('button', { name: 'Написать сообщение' }).click()
    await alice.waitForURL(/\/user\/messages\/\d+$/)
    const threadId = Number(new URL(alice.url()).pathname.split('/').pop())
    const threads = (await api(bobToken, '/api/chat/threads/')).body as Array<{ id: number; thread_type: string }>
    expect(threads).toContainEqual(expect.objectContaining({ id: threadId, thread_type: 'DIRECT' }))

    await alice.context().close()
    await bob.context().close()
  })
})
