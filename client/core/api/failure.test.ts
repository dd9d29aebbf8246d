import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { withTestServer, UNREACHABLE, useServiceBase, type Answer } from '../../tests/support/testServer'
import { connection, resetConnection, setConnectionCheck } from '../connection/connection'
import { useAuthStore } from '../stores/auth'
import { chatApiRequest } from './chatApi'
import { apiRoots } from './endpoints'
import { errorText } from './errors'
import { FAILURE_TEXTS, kindOf, type FailureKind } from './failure'
import { request } from './http'

const server = withTestServer()

beforeEach(() => {
  setActivePinia(createPinia())
  useAuthStore().setToken('tok-1')
  resetConnection()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  setConnectionCheck(null)
  vi.restoreAllMocks()
})

type Root = 'account' | 'admin' | 'game' | 'chat'
const paths: Record<Root, string> = { account: 'user/', admin: 'users/', game: 'public/12', chat: 'friends/' }
const url = (root: Root) => `${apiRoots[root]()}${paths[root]}`
const route = (root: Root) => `GET ${new URL(url(root)).pathname}`

// Every way a call can end, and the one word the client has for it. `null` is success.
const cases: Array<[string, Root, Answer | 'network' | 'hang', FailureKind | null]> = [
  ['200 with JSON', 'game', { status: 200, body: { id: 12 } }, null],
  ['204 without a body', 'game', { status: 204 }, null],
  ['401 of the account root', 'account', { status: 401, body: { detail: 'Недопустимый токен.' } }, 'refused'],
  ['401 of the admin root', 'admin', { status: 401, body: { detail: 'Недопустимый токен.' } }, 'refused'],
  ['401 of the game root', 'game', { status: 401, body: { detail: 'Нужен вход.' } }, 'invalid'],
  ['403', 'account', { status: 403, body: { detail: 'Нет доступа.' } }, 'forbidden'],
  ['404', 'game', { status: 404, body: { detail: 'Игра не найдена.' } }, 'notFound'],
  ['400 with a detail', 'account', { status: 400, body: { detail: 'Неверное значение.' } }, 'invalid'],
  ['409 with an error field', 'admin', { status: 409, body: { error: 'Уже есть.' } }, 'invalid'],
  ['500 with a detail', 'game', { status: 500, body: { detail: 'Сбой сервиса.' } }, 'fault'],
  ['503 without a body', 'account', { status: 503 }, 'fault'],
  ['502 page of a proxy', 'admin', { status: 502, raw: '<html>Bad Gateway</html>' }, 'fault'],
  ['200 that is not JSON', 'game', { status: 200, raw: '<html>maintenance</html>' }, 'fault'],
  ['no service at all', 'game', 'network', 'unreachable'],
  ['an answer that never comes', 'game', 'hang', 'unreachable'],
]

function arrange(root: Root, answer: Answer | 'network' | 'hang'): { target: string; timeoutMs?: number } {
  if (answer === 'network') return { target: url(root).replace(server.base, UNREACHABLE) }
  if (answer === 'hang') {
    server.on(route(root), { status: 200, body: {}, delayMs: 2000 })
    return { target: url(root), timeoutMs: 150 }
  }
  server.on(route(root), answer)
  return { target: url(root) }
}

describe('the failure vocabulary', () => {
  it.each(cases)('%s through the HTTP layer', async (_name, root, answer, kind) => {
    const { target, timeoutMs } = arrange(root, answer)
    const outcome = await request({ url: target, timeoutMs }).then(
      () => null,
      (error: unknown) => error,
    )
    expect(kindOf(outcome)).toBe(kind)
    if (kind === null) return
    // The user reads the service's reason, else a fixed text; never the technical message.
    const shown = errorText(outcome, 'Не удалось загрузить')
    const reason = typeof answer === 'object' && answer.body && typeof answer.body === 'object' ? Object.values(answer.body)[0] : undefined
    const expected = reason ?? (kind === 'unreachable' || kind === 'fault' || kind === 'refused' ? FAILURE_TEXTS[kind] : 'Не удалось загрузить')
    expect(shown).toBe(expected)
    expect(shown).not.toBe((outcome as Error).message)
  })

  // The same outcomes on the social root, whose 401 speaks for nothing but the call.
  const socialCases = cases.flatMap(([name, , answer, kind]) =>
    answer === 'hang' ? [] : [[name, answer, kind === 'refused' ? 'invalid' : kind] as [string, Answer | 'network', FailureKind | null]],
  )
  it.each(socialCases)('%s through the social helper', async (_name, answer, kind) => {
    vi.spyOn(window.location, 'assign').mockImplementation(() => {})
    vi.spyOn(console, 'warn').mockImplementation(() => {})
    if (answer === 'network') useServiceBase(UNREACHABLE)
    else server.on(route('chat'), answer)
    const result = await chatApiRequest(paths.chat)
    expect(result.kind ?? null).toBe(kind)
    // A 403 of this root leaves for the sign-in page with a result that has no `ok`.
    expect(result.ok).toBe(kind === 'forbidden' ? undefined : kind === null)
    // Without a reason of the service, the text of the kind, never the technical message.
    if (answer === 'network' || answer.raw !== undefined) expect(result.data.error).toBe(FAILURE_TEXTS[kind!])
  })

  it('a caller that gives up is not an outage', async () => {
    const check = vi.fn(async () => undefined)
    setConnectionCheck(check)
    server.on(route('game'), { status: 200, body: {}, delayMs: 500 })
    const abort = new AbortController()
    const pending = request({ url: url('game'), signal: abort.signal }).catch((error: unknown) => error)
    abort.abort()
    const error = (await pending) as Error
    expect((error.cause as { name?: string }).name).toBe('AbortError')
    expect(check).not.toHaveBeenCalled()
  })

  it('a call that finds no service asks the connection watch to check, once while a check runs', async () => {
    let finish: () => void = () => undefined
    const check = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)))
    setConnectionCheck(check)
    const target = url('game').replace(server.base, UNREACHABLE)
    await Promise.all([request({ url: target }).catch(() => null), request({ url: target }).catch(() => null)])
    expect(check).toHaveBeenCalledTimes(1)
    expect(connection.checking).toBe(true)
    finish()
  })

  it.each([
    ['a failing service', { status: 503, body: { detail: 'Сбой' } }, 1],
    ['a page that is not JSON', { status: 200, raw: '<html></html>' }, 1],
    ['a refusal', { status: 403, body: { detail: 'Нет' } }, 0],
    ['not found', { status: 404, body: {} }, 0],
  ] as const)('%s asks the connection watch for a check %i time(s)', async (_name, answer, checks) => {
    const check = vi.fn(async () => undefined)
    setConnectionCheck(check)
    server.on(route('game'), answer)
    await request({ url: url('game') }).catch(() => null)
    expect(check).toHaveBeenCalledTimes(checks)
  })
})
