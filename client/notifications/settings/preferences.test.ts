import { describe, expect, it } from 'vitest'
import { base64UrlBytes, browserDescription, browserLabel } from './browser'
import { isSwitchLocked, normalisePreference, saveErrorText, snapshotOf, type ChannelKey, type ConnectedChannels } from './preferences'

const none: ConnectedChannels = { push_pwa: false, push_android: false, push_desktop: false, email: false, telegram: false }
const all: ConnectedChannels = { push_pwa: true, push_android: true, push_desktop: true, email: true, telegram: true }

describe('preference records', () => {
  it('normalises what the service sends: texts, true unless false, booleans only, instant by default', () => {
    expect(normalisePreference({ code: 'x', in_app: 1, email: true, allow_user_disable: null, digest_mode: 'hourly' })).toEqual({
      code: 'x', title: '', description: '', category: '', priority: '', allow_user_disable: true,
      in_app: false, push_pwa: false, push_android: false, push_desktop: false, email: true, telegram: false, digest_mode: 'instant',
    })
    expect(normalisePreference({ code: 'y', allow_user_disable: false, digest_mode: 'weekly' })).toMatchObject({ allow_user_disable: false, digest_mode: 'weekly' })
  })

  it('sees no change when only the order or the texts differ, and a change in a switch or the digest', () => {
    const a = normalisePreference({ code: 'a', in_app: true, title: 'A' })
    const b = normalisePreference({ code: 'b', email: true })
    expect(snapshotOf([a, b])).toBe(snapshotOf([b, { ...a, title: 'другое', description: 'x' }]))
    expect(snapshotOf([a, b])).not.toBe(snapshotOf([{ ...a, in_app: false }, b]))
    expect(snapshotOf([a, b])).not.toBe(snapshotOf([{ ...a, digest_mode: 'daily' }, b]))
  })

  // Columns: the kind lets the user switch off, the switch, whether it is on, the channels connected, locked.
  it.each<[string, boolean, ChannelKey, boolean, ConnectedChannels, boolean]>([
    ['a free kind, on, connected', true, 'email', true, all, false],
    ['a free kind, off, connected', true, 'email', false, all, false],
    ['a free kind, off, not connected: cannot be turned on', true, 'email', false, none, true],
    ['a free kind, on, not connected: can still be turned off', true, 'push_desktop', true, none, false],
    ['a mandatory kind, on: stays on', false, 'telegram', true, all, true],
    ['a mandatory kind, off, connected: may be turned on', false, 'push_pwa', false, all, false],
    ['a mandatory kind, off, not connected', false, 'push_android', false, none, true],
    ['in the Hub, a free kind, off (never needs a connection)', true, 'in_app', false, none, false],
    ['in the Hub, a mandatory kind, on', false, 'in_app', true, none, true],
  ])('%s', (_name, allow, key, on, connected, locked) => {
    const p = normalisePreference({ code: 'k', allow_user_disable: allow, [key]: on })
    expect(isSwitchLocked(p, key, connected)).toBe(locked)
  })

  it.each([
    ['a list of refusals', { errors: [{ code: 'system', field: 'in_app', detail: 'нельзя' }, { code: 'k', field: 'push_pwa' }, { field: 'push' }, {}] },
      'system: Внутри Хаба — нельзя | k: push_pwa — Ошибка обновления | unknown: Push — Ошибка обновления | unknown: тип — Ошибка обновления'],
    ['errors keyed by field', { errors: { items: ['x'] } }, 'Не удалось сохранить настройки уведомлений.'],
    ['no body', null, 'Не удалось сохранить настройки уведомлений.'],
  ])('writes a failed save for %s', (_name, data, text) => {
    expect(saveErrorText({ data })).toBe(text)
  })
})

describe('the browser for push', () => {
  it.each([
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit Safari/604.1', 'ios-pwa', 'Safari on ios'],
    ['Mozilla/5.0 (Linux; Android 14) Chrome/120.0 Mobile Safari/537.36', 'android-browser', 'Chrome on android'],
    ['Mozilla/5.0 (Windows NT 10.0) Chrome/120.0 Safari/537.36 Edg/120.0', 'windows-browser', 'Edge on windows'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14) Gecko/20100101 Firefox/121.0', 'macos-browser', 'Firefox on macos'],
    ['Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0 Safari/537.36', 'linux-browser', 'Chrome on linux'],
    ['curl/8', 'browser', 'Browser on browser'],
  ])('%s', (ua, label, description) => {
    expect([browserLabel(ua), browserDescription(ua)]).toEqual([label, description])
  })

  it('decodes a base64url key without its padding', () => {
    expect([...base64UrlBytes('-_8')]).toEqual([0xfb, 0xff])
    expect([...base64UrlBytes('AQID')]).toEqual([1, 2, 3])
  })
})
