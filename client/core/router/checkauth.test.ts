import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory } from 'vue-router'
import { freshStoreLayer } from '../../tests/support/pinia'
import { QUIET_MS, whenQuiet } from '../async/busy'
import { withTestServer, UNREACHABLE, useServiceBase } from '../../tests/support/testServer'
import { connection, resetConnection } from '../connection/connection'
import { useAuthStore } from '../stores/auth'
import { registerUserBoundStore } from '../stores/session'
import { useUserStore } from '../stores/user'
import { createAppRouter, HOLD_FOR_ANSWER_MS } from './index'

// The service's answer to the account check; the outages find a record stored on the device.
type Session = 'none' | 'rejected' | 'unreachable' | 'unreachable-staff' | 'fault' | 'player' | 'staff'
const outages: readonly Session[] = ['unreachable', 'unreachable-staff', 'fault']

const server = withTestServer()
const laterStoreReset = vi.fn()

beforeAll(async () => {
  registerUserBoundStore('chat', laterStoreReset)
})
// A check the connection watch started must not answer into the next test.
afterEach(async () => {
  await vi.waitFor(() => expect(connection.checking).toBe(false), { timeout: 5000 })
  resetConnection()
})
beforeEach(() => {
  laterStoreReset.mockClear()
  localStorage.clear()
  freshStoreLayer()
})

function arrange(session: Session) {
  useServiceBase(session.startsWith('unreachable') ? UNREACHABLE : server.base)
  if (session === 'none') return
  useAuthStore().setToken('tok-1')
  useUserStore().setUser(session === 'unreachable-staff' ? { nickname: 'moderator', is_staff: true } : { nickname: 'someone-before' })
  if (session === 'rejected') server.on('GET /api/account/user/', { status: 401, body: { detail: 'Недопустимый токен.' } })
  if (session === 'player') server.on('GET /api/account/user/', { status: 200, body: { id: 1, nickname: 'player', is_staff: false } })
  if (session === 'staff') server.on('GET /api/account/user/', { status: 200, body: { id: 2, nickname: 'moderator', is_staff: true } })
  if (session === 'fault') server.on('GET /api/account/user/', { status: 500, raw: '<html>Internal Server Error</html>' })
}

async function land(target: string): Promise<string> {
  const router = createAppRouter(createMemoryHistory())
  await router.push(target).catch(() => undefined)
  return router.currentRoute.value.fullPath
}

describe('checkauth', () => {
  it.each<[string, Session, string, string]>([
    ['no token, guarded page', 'none', '/user/library', '/account/auth?returnUrl=%2Fuser%2Flibrary'],
    ['no token, keeps query and hash of the target', 'none', '/user/messages/7?tab=2#last', '/account/auth?returnUrl=%2Fuser%2Fmessages%2F7%3Ftab%3D2%23last'],
    ['no token, the sign-in page itself', 'none', '/account/auth', '/account/auth'],
    ['no token, public page', 'none', '/games', '/games'],
    ['rejected token, guarded page', 'rejected', '/user/friends', '/account/auth?returnUrl=%2Fuser%2Ffriends'],
    ['rejected token, the sign-in page', 'rejected', '/account/auth?ref=abc', '/account/auth?ref=abc'],
    ['unreachable service, guarded page: through on the stored record', 'unreachable', '/user/dashboard', '/user/dashboard'],
    ['failing service, guarded page: through on the stored record', 'fault', '/user/library', '/user/library'],
    ['unreachable service, stored staff record in the admin area', 'unreachable-staff', '/user/admin/games', '/user/admin/games'],
    ['failing service, stored player record in the admin area', 'fault', '/user/admin/users', '/user/dashboard'],
    ['unreachable service, signed in on sign-in with returnUrl', 'unreachable', '/account/auth?returnUrl=%2Fuser%2Ffriends', '/user/friends'],
    ['staff in the admin area', 'staff', '/user/admin/games', '/user/admin/games'],
    ['non-staff in the admin area', 'player', '/user/admin/users/5', '/user/dashboard'],
    ['signed in, guarded page', 'player', '/user/library', '/user/library'],
    ['signed in on sign-in with returnUrl', 'player', '/account/auth?returnUrl=%2Fuser%2Ffriends', '/user/friends'],
    ['signed in on sign-in, returnUrl with query', 'player', '/account/auth?returnUrl=%2Fuser%2Flibrary%3Fstatus%3D2', '/user/library?status=2'],
    ['signed in on sign-in without returnUrl', 'player', '/account/auth', '/user/dashboard'],
    ['foreign returnUrl, absolute', 'player', `/account/auth?returnUrl=${encodeURIComponent('https://evil.example/x')}`, '/user/dashboard'],
    ['foreign returnUrl, scheme-relative', 'player', `/account/auth?returnUrl=${encodeURIComponent('//evil.example/x')}`, '/user/dashboard'],
    ['foreign returnUrl, backslash', 'player', `/account/auth?returnUrl=${encodeURIComponent('/\\evil.example')}`, '/user/dashboard'],
    ['foreign returnUrl, script', 'player', `/account/auth?returnUrl=${encodeURIComponent('javascript:alert(1)')}`, '/user/dashboard'],
    ['non-staff returned into the admin area', 'player', `/account/auth?returnUrl=${encodeURIComponent('/user/admin/games')}`, '/user/dashboard'],
  ])('%s', async (_name, session, target, expected) => {
    arrange(session)
    expect(await land(target)).toBe(expected)

    const asked = session !== 'none' && !session.startsWith('unreachable')
    expect(server.received.length > 0).toBe(asked)
    // Only an outage starts the connection watch's retries.
    expect(connection.online).toBe(!outages.includes(session))
    if (outages.includes(session)) {
      // The session goes on: nothing is cleared, the stored record stays, the user counts as signed in.
      expect(useAuthStore().$state).toEqual({ isAuthenticated: true, accessToken: 'tok-1' })
      expect(useUserStore().user.nickname).toBe(session === 'unreachable-staff' ? 'moderator' : 'someone-before')
      expect(laterStoreReset).not.toHaveBeenCalled()
    }
    if (session === 'rejected') {
      // The session is over: both stores are empty and every other user-bound store was reset.
      expect(useAuthStore().$state).toEqual({ isAuthenticated: false, accessToken: null })
      expect(useUserStore().user).toEqual({})
      expect(laterStoreReset).toHaveBeenCalled()
      expect(localStorage.getItem('auth')).toBe(JSON.stringify({ isAuthenticated: false, accessToken: null }))
    }
    if (session === 'player' || session === 'staff') {
      expect(useAuthStore().isAuthenticated).toBe(true)
      expect(useUserStore().user.nickname).toBe(session === 'player' ? 'player' : 'moderator')
    }
  })

  it('does not guard the sign-on callback, even with a stored token', async () => {
    arrange('rejected')
    expect(await land('/auth/callback?code=c&state=s')).toBe('/auth/callback?code=c&state=s')
    expect(server.received).toHaveLength(0)
    expect(useAuthStore().accessToken).toBe('tok-1')
  })

  it('verifies once per navigation even where several matched routes name the guard', async () => {
    arrange('player')
    await land('/user/friends')
    expect(server.received.filter((r) => r.path === '/api/account/user/')).toHaveLength(1)
  })
})

describe('early work of a route', () => {
  it('starts once the guards let the navigation through, never for a refused one, and a failure does not stop it', async () => {
    const started: string[] = []
    const prefetch = {
      'user-friends': (to: { fullPath: string }) => void started.push(to.fullPath),
      'games-id': (to: { fullPath: string }) => {
        started.push(to.fullPath)
        throw new Error('broken')
      },
    }
    arrange('none')
    const router = createAppRouter(createMemoryHistory(), prefetch)
    await router.push('/user/friends').catch(() => undefined)
    expect(started).toEqual([])
    await router.push('/games/5')
    expect(router.currentRoute.value.fullPath).toBe('/games/5')

    arrange('player')
    await router.push('/user/friends?tab=requests')
    expect(started).toEqual(['/games/5', '/user/friends?tab=requests'])
  })

  it('holds the new page for the answer its early work returns, a moment at most, and a failed answer does not stop it', async () => {
    arrange('none')
    const answers: Array<{ resolve: () => void; reject: (e: Error) => void }> = []
    const prefetch = {
      'games-id': () =>
        new Promise<void>((resolve, reject) => {
          answers.push({ resolve, reject })
        }),
    }
    const router = createAppRouter(createMemoryHistory(), prefetch)
    let arrived = ''
    const go = (path: string) => router.push(path).then(() => (arrived = router.currentRoute.value.fullPath))

    // The first visit also loads the page's code; the answer lets it through.
    const first = go('/games/5')
    await vi.waitFor(() => expect(answers).toHaveLength(1))
    answers[0].resolve()
    await first
    expect(arrived).toBe('/games/5')

    vi.useFakeTimers()
    try {
      const unanswered = go('/games/6')
      await vi.advanceTimersByTimeAsync(HOLD_FOR_ANSWER_MS - 20)
      expect(arrived).toBe('/games/5')
      await vi.advanceTimersByTimeAsync(40)
      await unanswered
      expect(arrived).toBe('/games/6')

      const failed = go('/games/7')
      await vi.advanceTimersByTimeAsync(0)
      expect(arrived).toBe('/games/6')
      answers[2].reject(new Error('down'))
      await vi.advanceTimersByTimeAsync(0)
      await failed
      expect(arrived).toBe('/games/7')
    } finally {
      vi.useRealTimers()
    }
  })
})

describe('a navigation', () => {
  it('holds the client busy until it ends, however it ends', async () => {
    arrange('none')
    const router = createAppRouter(createMemoryHistory(), { 'games-id': () => new Promise<void>(() => undefined) })
    await router.push('/games/5')
    let refuse = false
    router.beforeEach(() => {
      if (refuse) throw new Error('guard failed')
    })
    let quiet = false
    const watchQuiet = () => {
      quiet = false
      void whenQuiet(QUIET_MS, async () => undefined).then(() => (quiet = true))
    }

    vi.useFakeTimers()
    try {
      // Held by an answer that does not come: busy until the page is let through without it.
      const held = router.push('/games/6')
      await vi.advanceTimersByTimeAsync(0)
      watchQuiet()
      await vi.advanceTimersByTimeAsync(HOLD_FOR_ANSWER_MS + QUIET_MS - 20)
      expect(quiet).toBe(false)
      await held
      await vi.advanceTimersByTimeAsync(40)
      expect(quiet).toBe(true)

      refuse = true
      const refused = router.push('/games/7').catch(() => 'refused')
      await vi.advanceTimersByTimeAsync(0)
      expect(await refused).toBe('refused')
      watchQuiet()
      await vi.advanceTimersByTimeAsync(QUIET_MS + 10)
      expect(quiet).toBe(true)
    } finally {
      vi.useRealTimers()
    }
  })
})
