import { describe, expect, it } from 'vitest'
import { freshness } from './freshness'
import { maskProxyCredentials, proxyBadge, type ProxyState } from './proxy'
import { qcPending, qcSegments, rowState, sharePercent } from './sources'
import { canSend, initialForm, previewNames, sendFailureText, withChannel, type AudiencePreview, type TestForm } from './testSender'

describe('job freshness', () => {
  const now = new Date('2026-12-16T12:00:00Z')
  const ago = (hours: number) => new Date(now.getTime() - hours * 3_600_000).toISOString()
  it.each([
    [25, 'fresh'],
    [25.9, 'fresh'],
    [26, 'stale'],
    [30, 'stale'],
    [71.9, 'stale'],
    [72, 'old'],
    [80, 'old'],
  ])('a log written %s h ago is %s', (hours, expected) => {
    expect(freshness(ago(hours), now)).toBe(expected)
  })
  it('is unknown without a time', () => {
    expect([null, undefined, '', 'not a date'].map((v) => freshness(v, now))).toEqual(['unknown', 'unknown', 'unknown', 'unknown'])
  })
})

describe('QC bar', () => {
  it('draws three equal thin segments for a source with nothing counted', () => {
    const widths = qcSegments(0, 0, 0).map((s) => s.width)
    expect(widths[0]).toBeCloseTo(100 / 3)
    expect(widths[1]).toBeCloseTo(widths[0])
    expect(widths[2]).toBeCloseTo(widths[0])
  })
  it('keeps an empty segment barely visible beside real counts, with its tooltip', () => {
    const [passed, errors, pending] = qcSegments(900, 100, 0)
    expect(passed.width).toBeCloseTo(90, 3)
    expect(errors.width).toBeCloseTo(10, 3)
    expect(pending.width).toBeGreaterThan(0)
    expect(pending.width).toBeLessThan(0.001)
    expect([passed.tooltip, errors.tooltip, pending.tooltip]).toEqual(['passed: 900', 'errors: 100', 'pending: 0'])
  })
  it('leaves the dashboard\'s pending part empty when the total is below passed and failed together', () => {
    const pending = qcPending(10, 8, 5)
    expect(pending).toBe(0)
    expect(qcSegments(8, 5, pending)[2].width).toBeLessThan(0.1)
    expect(qcPending(100, 60, 15)).toBe(25)
  })
  it('writes the share of an empty catalogue as 0', () => {
    expect([sharePercent(0, 0), sharePercent(1, 3), sharePercent(2, 3)]).toEqual([0, 33, 67])
  })
  it('reads a row as passed, then error, then pending', () => {
    expect([rowState({ passed: true, error: 'x' }), rowState({ passed: false, error: 'x' }), rowState({ passed: false, error: null })]).toEqual([
      'passed',
      'error',
      'pending',
    ])
  })
})

describe('proxy badge', () => {
  it.each<[string, ProxyState | null, string, string, string]>([
    ['no answer', null, '—', 'muted', 'muted'],
    ['not configured', { configured: false, status: 'up' }, 'не настроен (dev)', 'muted', 'muted'],
    ['up', { configured: true, status: 'up' }, 'up', 'success', 'success'],
    ['down', { configured: true, status: 'down' }, 'down', 'danger', 'danger'],
    ['another word', { configured: true, status: 'degraded' }, 'degraded', 'warning', 'warning'],
    ['no status', { configured: true }, 'unknown', 'warning', 'warning'],
    ['an error while up', { configured: true, status: 'up', error: 'timeout' }, 'ошибка: timeout', 'warning', 'success'],
    ['an error while down', { configured: true, status: 'down', error: 'refused' }, 'ошибка: refused', 'warning', 'danger'],
  ])('%s', (_name, state, text, integrationsTone, dashboardTone) => {
    expect(proxyBadge(state, 'integrations')).toEqual({ text, tone: integrationsTone })
    expect(proxyBadge(state, 'dashboard')).toEqual({ text, tone: dashboardTone })
  })
  it.each([
    ['http://relay:s3cr3t@proxy.example:3128', 'http://***@proxy.example:3128'],
    ['relay:s3cr3t@proxy.example', '***@proxy.example'],
    ['http://***@proxy.example', 'http://***@proxy.example'],
    ['http://proxy.example:3128/path@x', 'http://proxy.example:3128/path@x'],
  ])('masks the credentials of %s', (address, shown) => {
    expect(maskProxyCredentials(address)).toBe(shown)
  })
})

describe('test notification form', () => {
  const form = (changes: Partial<TestForm> = {}): TestForm => ({ ...initialForm(), ...changes })
  const counted = (count: number): AudiencePreview => ({ count, preview: [] })

  it.each<[string, Partial<TestForm>, AudiencePreview | null, boolean, boolean]>([
    ['the starting form', {}, null, false, true],
    ['while sending', {}, null, true, false],
    ['without a type', { type_code: '' }, null, false, false],
    ['with a blank title', { title: '   ' }, null, false, false],
    ['with no channel', { channels: [] }, null, false, false],
    ['specific players without a query', { audience: 'specific', user_query: ' ' }, null, false, false],
    ['specific players with a query', { audience: 'specific', user_query: '1, ivan' }, null, false, true],
    ['everyone without the confirmation', { audience: 'all' }, null, false, false],
    ['everyone confirmed, not counted', { audience: 'all', confirm_all_users: true }, null, false, true],
    ['everyone confirmed, 200 counted', { audience: 'all', confirm_all_users: true }, counted(200), false, true],
    ['everyone confirmed, 350 counted', { audience: 'all', confirm_all_users: true }, counted(350), false, false],
    ['specific players, 201 counted', { audience: 'specific', user_query: 'x' }, counted(201), false, false],
  ])('%s: may send is %s', (_name, changes, preview, sending, expected) => {
    expect(canSend(form(changes), preview, sending)).toBe(expected)
  })

  it('ticks and unticks channels', () => {
    expect(withChannel(['in_app'], 'email', true)).toEqual(['in_app', 'email'])
    expect(withChannel(['in_app', 'email'], 'in_app', false)).toEqual(['email'])
    expect(withChannel(['in_app'], 'in_app', true)).toEqual(['in_app'])
  })

  it('names the first recipients and counts the rest', () => {
    expect(previewNames({ count: 5, preview: [{ id: 1, nickname: 'ivan' }, { id: 7, nickname: '' }] })).toEqual({ names: 'ivan, #7', more: 3 })
  })

  it.each([
    [{ data: { error: 'Слишком много', detail: 'другое' }, message: 'HTTP 400' }, 'Слишком много'],
    [{ data: null, message: 'Failed to fetch' }, 'Failed to fetch'],
    [{}, 'Не удалось отправить'],
  ])('explains a refused send', (error, text) => {
    expect(sendFailureText(error)).toBe(text)
  })
})
