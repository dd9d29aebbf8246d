// Notifications end to end in the real desktop shell, with a real notification server (dunst) on
// the shell's own session bus: a notification the service creates becomes a desktop notification
// with its title and text and moves the navigation bar's badge; and the road of a friend request
// accepted in a browser: desktop notification, badge, and the notification centre's click that
// marks it read and opens the friends page.
import { spawn, execFileSync, type ChildProcess } from 'node:child_process'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { closeBrowser, newPage } from '../support/browser.js'
import { useDesktopPage } from '../support/desktopPage.js'
import { until } from '../support/until.js'
import { navigate, signIn } from '../support/session.js'

const desk = useDesktopPage()
let dunst: ChildProcess | null = null

interface Shown {
  summary: string
  body: string
}

function dunstctl(...args: string[]): string {
  return execFileSync('/usr/bin/dunstctl', args, { env: { ...process.env, ...desk.shell.sessionEnv() }, encoding: 'utf8' })
}

/** Everything dunst has shown so far: the open notifications are closed into its history first. */
function shownByDunst(): Shown[] {
  dunstctl('close-all')
  const history = JSON.parse(dunstctl('history')) as { data: { summary: { data: string }; body: { data: string } }[][] }
  return history.data.flat().map((n) => ({ summary: n.summary.data, body: n.body.data }))
}

const badge = () => desk.run<number>(`return Number(document.querySelector('[data-badge="notifications"]')?.textContent?.trim() || 0)`)

async function api(token: string, path: string, init: { method?: string; body?: unknown } = {}) {
  const res = await fetch(`${desk.service.apiBase}${path}`, {
    method: init.method ?? 'GET',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: init.body === undefined ? undefined : JSON.stringify(init.body),
  })
  return { status: res.status, body: (await res.json()) as any }
}

beforeAll(async () => {
  dunst = spawn('/usr/bin/dunst', [], { env: { ...process.env, ...desk.shell.sessionEnv() }, stdio: 'ignore' })
  await until('dunst on the session bus', () => (dunstctl('is-paused').trim() === 'false' ? true : undefined))
})

afterAll(async () => {
  dunst?.kill('SIGTERM')
  await closeBrowser()
})

describe('notifications in the desktop shell', () => {
  it('shows a notification the service creates on the desktop, with its title and text, and counts it on the badge', async () => {
    await desk.signInAs('player')
    await desk.open('/user/notifications', '.notification-item')
    const before = await until('the unread badge', async () => ((await badge()) > 0 ? badge() : undefined))

    await desk.service.notify('player', 'Сервис на связи', 'Проверка доставки на рабочий стол')
    const shown = await until('the desktop notification', () => shownByDunst().find((n) => n.summary === 'Сервис на связи'))
    expect(shown.body).toBe('Проверка доставки на рабочий стол')
    await until('the badge to count it', async () => ((await badge()) === before + 1 ? true : undefined))
    // The centre was open, so its first page came again with the new item on top.
    await until('the new item in the list', async () =>
      (await desk.run<string>(`return document.querySelector('.notification-item__title')?.textContent ?? ''`)).includes('Сервис на связи') ? true : undefined,
    )
    await desk.shoot('shell-notifications')

    await desk.open('/user/profile?tab=notifications', '[data-testid="kind-friend_request_new"]')
    // This installation registered itself, so the desktop channel counts it.
    expect(await desk.run<string>(`return document.querySelector('[data-testid="channel-push_desktop"]').textContent`)).toContain('Подключено (1)')
    expect(await desk.run<string>(`return document.querySelector('[data-testid="channel-push_pwa"]').textContent`)).toContain('Этот браузер не поддерживает push.')
    await desk.shoot('shell-notification-settings')
  })

  it('a friend accepting in a browser reaches the desktop, the badge, and the centre, whose item opens the friends page', async () => {
    const playerToken = await desk.service.issueToken('player')
    const friend = await newPage()
    await signIn(friend, desk.service, 'new')
    const friendToken = (await friend.evaluate(() => JSON.parse(localStorage.getItem('auth') ?? 'null'))).accessToken as string
    const friendUser = (await api(friendToken, '/api/account/user/')).body as { id: number; nickname: string }
    expect((await api(playerToken, '/api/chat/friends/send/', { method: 'POST', body: { to_user_id: friendUser.id } })).status).toBe(201)

    await desk.signInAs('player')
    await desk.open('/user/dashboard', '[data-badge="notifications"]')
    const before = await badge()

    await navigate(friend, desk.service, '/user/friends?tab=requests')
    await friend.getByRole('button', { name: 'Принять заявку' }).first().click()

    const shown = await until('the desktop notification', () => shownByDunst().find((n) => n.summary === 'Заявка принята'))
    expect(shown.body).toBe(`${friendUser.nickname} теперь у тебя в друзьях`)
    await until('the badge to count it', async () => ((await badge()) === before + 1 ? true : undefined))

    await desk.open('/user/notifications', '.notification-item--unread')
    const item = await desk.shell.findByText('button', 'Заявка принята')
    await desk.shell.click(item)
    await desk.shell.waitForUrl((url) => url === 'vantor://localhost/user/friends')
    await desk.shell.findByText('h2', friendUser.nickname)

    const inbox = await api(playerToken, '/api/notifications/inbox/?page=1&page_size=5')
    const accepted = (inbox.body.results as { type_code: string; is_read: boolean }[]).find((n) => n.type_code === 'friend_request_accepted')
    expect(accepted?.is_read).toBe(true)
    await until('the badge to drop', async () => ((await badge()) === before ? true : undefined))
  })
})
