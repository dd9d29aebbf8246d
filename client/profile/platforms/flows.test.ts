import { describe, expect, it, vi } from 'vitest'
import type { Answer, PlatformCalls } from './calls'
import {
  closeDialog,
  confirmSteam,
  confirmSteamKey,
  initialFlowState,
  largestAvatar,
  lookupCoded,
  lookupSteam,
  recheckPrivacy,
  verifyCoded,
  type FlowState,
} from './flows'
import { PLATFORM_TEXTS as T } from './texts'

const ok = (data: Record<string, unknown>): Answer => ({ ok: true, data })
const failed: Answer = { ok: false, error: new Error('сеть') }

/** Calls answered from a table keyed by the path's first segment; records what was sent. */
function fakeCalls(answers: Record<string, Answer>, steam: Answer = failed) {
  const sent: { path: string; body: unknown }[] = []
  const calls: PlatformCalls = {
    steamAvatar: vi.fn(async () => steam),
    account: vi.fn(async (path: string, _method, body?: unknown) => {
      sent.push({ path, body })
      return answers[path.split('/')[0]] ?? failed
    }),
    reloadUser: vi.fn(async () => {}),
  }
  return { calls, sent }
}

describe('Steam', () => {
  it.each([
    ['digits found', '76561198000000001', ok({ avatar_url: '/a.svg' }), 'steam-confirm', ''],
    ['digits not found', '76561198000000009', failed, 'failure', T.steamLookupFailed],
    ['letters are never looked up', '7656119abc', ok({ avatar_url: '/a.svg' }), 'failure', T.steamLookupFailed],
  ])('look-up: %s', async (_name, id, answer, dialog, message) => {
    const s = initialFlowState()
    s.sendShown.steam = true
    const { calls } = fakeCalls({}, answer)
    await lookupSteam(s, calls, id)
    expect(s.dialog).toBe(dialog)
    expect(s.message).toBe(message)
    expect(s.sendShown.steam).toBe(dialog === 'failure')
    if (/\D/.test(id)) expect(calls.steamAvatar).not.toHaveBeenCalled()
  })

  it.each([
    ['accepted and open: the success is said first', ok({ success: true }), ok({ success: true }), 'steam-confirm', T.success, true, 1],
    ['accepted but private', ok({ success: true }), ok({ success: false }), 'steam-confirm', T.privacyProblem, true, 1],
    ['privacy check failed', ok({ success: true }), failed, 'steam-confirm', T.privacyProblem, true, 1],
    ['refused without an error', ok({ success: false }), ok({ success: true }), 'steam-confirm', T.steamRefused, false, 0],
    ['request failed', failed, ok({ success: true }), 'steam-confirm', '', false, 0],
  ])('confirmation: %s', async (_name, confirm, privacy, dialog, message, linked, reloads) => {
    const s: FlowState = { ...initialFlowState(), dialog: 'steam-confirm' }
    const { calls } = fakeCalls({ confirm_steam_id: confirm, 'check-steam-privacy': privacy })
    const log = vi.spyOn(console, 'error').mockImplementation(() => {})
    await confirmSteam(s, calls, ' 76561198000000001 ')
    expect(s.dialog).toBe(dialog)
    expect(s.message).toBe(message)
    expect(s.linked.steam).toBe(linked)
    expect(calls.reloadUser).toHaveBeenCalledTimes(reloads)
    if (!confirm.ok) expect(log).toHaveBeenCalledWith('Error in confirmSteamId:', expect.anything())
    log.mockRestore()
  })

  it('after the success, closing the confirmation opens the key dialog; closing that one ends the flow', async () => {
    const s: FlowState = { ...initialFlowState(), dialog: 'steam-confirm', platform: 'steam' }
    const { calls } = fakeCalls({ confirm_steam_id: ok({ success: true }), 'check-steam-privacy': ok({ success: true }) })
    await confirmSteam(s, calls, '76561198000000001')
    expect([s.dialog, s.message]).toEqual(['steam-confirm', T.success])
    closeDialog(s)
    expect([s.dialog, s.platform, s.message]).toEqual(['steam-key', 'steam', ''])
    closeDialog(s)
    expect([s.dialog, s.message]).toEqual([null, ''])
  })

  it.each([
    ['private', ok({ success: false })],
    ['check failed', failed],
  ])('a %s profile queues no key dialog: closing the confirmation ends the flow', async (_name, privacy) => {
    const s: FlowState = { ...initialFlowState(), dialog: 'steam-confirm' }
    const { calls } = fakeCalls({ confirm_steam_id: ok({ success: true }), 'check-steam-privacy': privacy })
    await confirmSteam(s, calls, '76561198000000001')
    closeDialog(s)
    expect(s.dialog).toBeNull()
  })

  it.each([
    ['accepted', ok({ success: true }), true],
    ['answered with an error', ok({ success: true, error: 'ключ не тот' }), false],
    ['refused', ok({ success: false }), false],
    ['request failed', failed, false],
  ])('key: %s', async (_name, answer, accepted) => {
    const s: FlowState = { ...initialFlowState(), dialog: 'steam-key' }
    s.sendShown.key = true
    const { calls, sent } = fakeCalls({ confirm_steam_key: answer })
    expect(await confirmSteamKey(s, calls, ' abc ', '765')).toBe(accepted)
    expect(sent[0].body).toEqual({ steam_key: 'abc' })
    expect(s.dialog).toBe(accepted ? null : 'steam-key')
    expect(s.message).toBe(accepted ? '' : T.keyFailed)
    expect(s.keyFailedFor).toBe(accepted ? null : '765')
    expect(s.sendShown.key).toBe(!accepted)
  })
})

describe('Xbox and PlayStation', () => {
  it.each([
    ['xbox', ok({ avatar: '/x.svg', xbox_otp: 123456 }), 'xbox-confirm', '/x.svg', '123456'],
    ['xbox', failed, 'failure', null, ''],
    ['ps', ok({ profile: { avatars: [{ size: 's', url: '/s' }, { size: 'xl', url: '/xl' }] }, psn_otp: '654321' }), 'ps-confirm', '/xl', '654321'],
    // Without an "xl" picture the code dialog still opens, with the largest there is.
    ['ps', ok({ profile: { avatars: [{ size: 's', url: '/s' }, { size: 'm', url: '/m' }] }, psn_otp: '1' }), 'ps-confirm', '/m', '1'],
    ['ps', ok({ profile: { avatars: [] }, psn_otp: '2' }), 'ps-confirm', null, '2'],
    ['ps', failed, 'failure', null, ''],
  ] as const)('%s look-up %#', async (platform, answer, dialog, avatar, code) => {
    const s = initialFlowState()
    const { calls, sent } = fakeCalls({ xbox: answer, psn: answer })
    await lookupCoded(s, calls, platform, 'Gamer Tag')
    expect(sent[0].path).toBe(platform === 'xbox' ? 'xbox/Gamer%20Tag/' : 'psn/Gamer%20Tag/')
    expect(s.dialog).toBe(dialog)
    if (dialog !== 'failure') expect([s.avatar, s.code]).toEqual([avatar, code])
    else expect(s.message).toBe(platform === 'xbox' ? T.xboxLookupFailed : T.psLookupFailed)
  })

  it.each([
    ['xbox', ok({ success: true }), undefined, T.success, true],
    ['xbox', ok({ success: false }), undefined, T.codeFailed, false],
    ['xbox', failed, undefined, T.codeFailed, false],
    ['ps', ok({ success: true }), ok({ success: true }), T.success, true],
    ['ps', ok({ success: true }), ok({ success: false }), T.privacyProblem, true],
    ['ps', ok({ success: false }), ok({ success: true }), T.codeFailed, false],
  ] as const)('%s verification %#', async (platform, verify, privacy, message, linked) => {
    const s: FlowState = { ...initialFlowState(), message: 'старое' }
    const { calls, sent } = fakeCalls({ verify_xbox_otp: verify, verify_psn_otp: verify, ...(privacy ? { 'check-psn-privacy': privacy } : {}) })
    await verifyCoded(s, calls, platform, 'tag')
    expect(s.message).toBe(message)
    expect(s.linked[platform]).toBe(linked)
    expect(sent[0].body).toEqual({ online_id: 'tag' })
    // Xbox has no privacy step.
    if (platform === 'xbox') expect(sent.map((c) => c.path)).toEqual(['verify_xbox_otp/tag/'])
    expect(calls.reloadUser).toHaveBeenCalledTimes(linked ? 1 : 0)
  })
})

describe('privacy re-check', () => {
  it.each([
    ['open now', ok({ success: true }), null, ''],
    ['still private', ok({ success: false }), 'privacy', T.privacyStill],
    ['request failed', failed, 'privacy', ''],
  ])('%s', async (_name, answer, dialog, message) => {
    const s: FlowState = { ...initialFlowState(), dialog: 'privacy', platform: 'ps', message: 'x' }
    const { calls, sent } = fakeCalls({ 'check-psn-privacy': answer })
    await recheckPrivacy(s, calls, 'ps', 'me_psn')
    expect(sent[0].body).toEqual({ ps_id: 'me_psn' })
    expect(s.dialog).toBe(dialog)
    expect(s.message).toBe(message)
  })
})

describe('largestAvatar', () => {
  it.each([
    [{ avatars: [{ size: 'l', url: '/l' }, { size: 'xl', url: '/xl' }] }, '/xl'],
    [{ avatars: [{ size: 'huge', url: '/h' }, { size: 's', url: '/s' }] }, '/s'],
    [{ avatars: [{ size: 'xl', url: '' }] }, null],
    [null, null],
  ])('%j → %s', (profile, url) => expect(largestAvatar(profile)).toBe(url))
})
