// What the chat does when a message cannot go or the connection goes away: a message the service
// refuses over the socket says so on its bubble at once and survives a reload, a message over the
// limit is refused before it leaves, read ticks follow the reader live, and a chat socket that
// used its retries says so and comes back with the connection. Pictures of the two troubled
// states go to build/screenshots/look/.
import { rmSync } from 'node:fs'
import path from 'node:path'
import type { Page } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { axeViolations } from '../support/axe.js'
import { closeBrowser, newPage } from '../support/browser.js'
import { laptop, SHOTS } from '../support/look.js'
import { startService, type RunningService } from '../support/service.js'
import { navigate, setNightmode, signIn } from '../support/session.js'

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

async function api(token: string, apiPath: string, init: { method?: string; body?: unknown } = {}) {
  const res = await fetch(`${service.apiBase}${apiPath}`, {
    method: init.method ?? 'GET',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: init.body === undefined ? undefined : JSON.stringify(init.body),
  })
  const text = await res.text()
  return { status: res.status, body: text ? JSON.parse(text) : null }
}

interface Pair {
  alice: Page
  bob: Page
  aliceToken: string
  bobToken: string
  aliceId: number
  threadPath: string
}

/** The demo player and a new account, friends with a direct thread, each signed in its own browser. */
async function pair(): Promise<Pair> {
  const alice = await newPage(undefined, laptop())
  const bob = await newPage(undefined, laptop())
  await signIn(alice, service, 'player')
  await signIn(bob, service, 'new')
  const [aliceToken, bobToken] = [await tokenOf(alice), await tokenOf(bob)]
  await setNightmode(service, aliceToken, false)
  const [aliceId, bobId] = [
    (await api(aliceToken, '/api/account/user/')).body.user_id as number,
    (await api(bobToken, '/api/account/user/')).body.user_id as number,
  ]
  const request = await api(aliceToken, '/api/chat/friends/send/', { method: 'POST', body: { to_user_id: bobId } })
  expect((await api(bobToken, `/api/chat/friends/accept/${request.body.id}/`, { method: 'PATCH' })).status).toBeLessThan(300)
  const thread = await api(aliceToken, '/api/chat/threads/create/', { method: 'POST', body: { thread_type: 'DIRECT', participant_ids: [bobId] } })
  return { alice, bob, aliceToken, bobToken, aliceId, threadPath: `/user/messages/${thread.body.id}` }
}

const composer = (page: Page) => page.getByTestId('composer-text')
const live = (page: Page) => page.locator('main.thread-page').getAttribute('data-connected')
const readMarks = (page: Page) => page.getByTestId('read-mark').evaluateAll((marks) => marks.map((m) => m.getAttribute('data-read')))

async function openThread(page: Page, threadPath: string) {
  await navigate(page, service, threadPath)
  await expect.poll(() => live(page)).toBe('yes')
}

describe('chat on a bad day', () => {
  it('shows a refusal sent over the socket on its message within a second, keeps it over a reload, and refuses an overlong one before sending', async () => {
    const { alice, bob, bobToken, aliceId, threadPath } = await pair()
    await openThread(alice, threadPath)

    // Bob blocks Alice while her page is open: her page does not know, the service refuses.
    expect((await api(bobToken, `/api/chat/friends/block/${aliceId}/`, { method: 'POST' })).status).toBeLessThan(300)
    await composer(alice).fill('Ты тут?')
    const sentAt = Date.now()
    await composer(alice).press('Enter')
    expect(await composer(alice).inputValue()).toBe('')
    const bubble = alice.getByTestId('outgoing').filter({ hasText: 'Ты тут?' })
    await bubble.getByText('Не отправлено').waitFor({ timeout: 1000 })
    expect(Date.now() - sentAt).toBeLessThan(1000)
    await bubble.getByText('Вы не можете отправлять сообщения этому пользователю.').waitFor()
    await bubble.getByRole('button', { name: 'Повторить' }).waitFor()

    // A message longer than the service takes never leaves the composer.
    await composer(alice).fill('я'.repeat(7600))
    await alice.getByTestId('composer-counter').filter({ hasText: '7600 / 5000' }).waitFor()
    await alice.getByText('Сообщение не может быть длиннее 5000 символов.').waitFor()
    expect(await alice.getByTestId('send').isDisabled()).toBe(true)
    await alice.screenshot({ path: path.join(SHOTS, 'chat-not-sent-light.png') })
    expect(await axeViolations(alice)).toEqual([])

    // A reload loses nothing. The page now knows of the block and shows it instead of the input;
    // the refused message is still there, and once Bob unblocks her so is the long draft.
    await alice.reload()
    await alice.getByText('Вы не можете взаимодействовать с этим игроком').waitFor()
    await bubble.getByText('Вы не можете отправлять сообщения этому пользователю.').waitFor()
    expect((await api(bobToken, `/api/chat/friends/unblock/${aliceId}/`, { method: 'DELETE' })).status).toBeLessThan(300)
    await alice.reload()
    await expect.poll(() => live(alice)).toBe('yes')
    expect((await composer(alice).inputValue()).length).toBe(7600)

    // "Повторить" sends it; Bob sees it once.
    await bubble.getByRole('button', { name: 'Повторить' }).click()
    await expect.poll(() => alice.getByTestId('outgoing').count()).toBe(0)
    await expect.poll(() => alice.getByTestId('message').filter({ hasText: 'Ты тут?' }).count()).toBe(1)
    await openThread(bob, threadPath)
    await expect.poll(() => bob.getByTestId('message').filter({ hasText: 'Ты тут?' }).count()).toBe(1)

    await alice.context().close()
    await bob.context().close()
  })

  it('turns every tick up to the newest message read when the reader opens the thread', async () => {
    const { alice, bob, threadPath } = await pair()
    await openThread(alice, threadPath)
    for (const text of ['раз', 'два', 'три']) {
      await composer(alice).fill(text)
      await composer(alice).press('Enter')
      await expect.poll(() => alice.getByTestId('message').filter({ hasText: text }).count()).toBe(1)
    }
    expect(await readMarks(alice)).toEqual(['no', 'no', 'no'])

    await openThread(bob, threadPath)
    await expect.poll(() => readMarks(alice)).toEqual(['yes', 'yes', 'yes'])

    await alice.context().close()
    await bob.context().close()
  })

  it('says "Нет связи с чатом" once the chat socket used its retries, and comes back by itself when the connection returns', async () => {
    const { alice, bob, threadPath } = await pair()
    await bob.context().close()
    await alice.clock.install()
    await openThread(alice, threadPath)

    await service.kill()
    await alice.context().setOffline(true)
    const offline = alice.getByTestId('chat-offline')
    // Five retries, 2 to 30 s apart, on the page's clock.
    await expect
      .poll(
        async () => {
          await alice.clock.fastForward(31_000)
          return offline.isVisible()
        },
        { timeout: 30_000, intervals: [300] },
      )
      .toBe(true)
    await offline.getByText('Нет связи с чатом').waitFor()
    await offline.getByRole('button', { name: 'Переподключиться' }).waitFor()
    await alice.screenshot({ path: path.join(SHOTS, 'chat-offline-light.png') })
    expect(await axeViolations(alice)).toEqual([])

    service = await startService({ dataDir })
    await alice.context().setOffline(false)
    await expect.poll(() => live(alice), { timeout: 10_000 }).toBe('yes')
    expect(await offline.count()).toBe(0)
    await composer(alice).fill('Снова на связи')
    await composer(alice).press('Enter')
    await expect.poll(() => alice.getByTestId('message').filter({ hasText: 'Снова на связи' }).count()).toBe(1)

    await alice.context().close()
  })
})
