import { readFileSync } from 'node:fs'
import { relative, resolve } from 'node:path'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { clientSourceFiles } from '../../build/sources'
import {
  countBadge,
  countOf,
  countText,
  fixedNumber,
  dayMonth,
  dayMonthThisYear,
  formatNumber,
  fullDate,
  fullDateTime,
  fullDateTimeSeconds,
  HOURS,
  hoursSince,
  OF_PLAYERS,
  pluralForm,
  relativeAge,
  roubles,
  roublesFromKopecks,
  shortDate,
  shortDateTime,
  shortDateTimeSeconds,
  sizeText,
} from '.'

// Intl writes digit groups with a no-break space.
const nb = (text: string) => text.replace(/(\d) (?=\d)/g, '$1\u00a0')

describe('numbers', () => {
  it.each([
    [28311597, '28 311 597'],
    [1000, '1 000'],
    [999, '999'],
    [0, '0'],
    ['187999', '187 999'],
    [null, '0'],
    ['много', '0'],
    [NaN, '0'],
    [1234.56, '1 234,6'],
  ])('groups %s as "%s"', (value, text) => {
    expect(formatNumber(value)).toBe(nb(text))
  })

  it.each([
    [1.5, 1, '1,5'],
    [1, 1, '1,0'],
    [1.04, 1, '1,0'],
    [12345.67, 1, '12 345,7'],
    [0.125, 2, '0,13'],
    [NaN, 1, '0,0'],
  ])('writes %s with exactly %s decimal(s) after a comma as "%s"', (value, digits, text) => {
    expect(fixedNumber(value, digits)).toBe(nb(text))
  })

  it('reads a count from what the service sends, 0 for anything unreadable', () => {
    expect([7, '12', ' 3 ', '', '  ', undefined, {}, Infinity, '4x'].map(countOf)).toEqual([7, 12, 3, 0, 0, 0, 0, 0, 0])
  })

  it('writes a badge count, capped at "99+" and empty for nothing', () => {
    expect([0, -2, NaN, 1, 99, 100, 150].map(countBadge)).toEqual([null, null, null, '1', '99', '99+', '99+'])
  })
})

describe('plurals', () => {
  it.each([
    [1, 'час'],
    [21, 'час'],
    [101, 'час'],
    [2, 'часа'],
    [24, 'часа'],
    [1.5, 'часа'],
    [0, 'часов'],
    [5, 'часов'],
    [11, 'часов'],
    [12, 'часов'],
    [111, 'часов'],
  ])('%s takes "%s"', (n, form) => {
    expect(pluralForm(n, HOURS)).toBe(form)
  })

  it('writes the number grouped before its noun', () => {
    expect(countText(28311597, HOURS)).toBe(nb('28 311 597 часов'))
    expect(countText(21, OF_PLAYERS)).toBe('21 игрока')
    expect(countText(187999, OF_PLAYERS)).toBe(nb('187 999 игроков'))
  })
})

describe('dates', () => {
  const now = new Date(2026, 11, 15, 12, 0, 0)

  it.each([
    ['2026-03-07', '07.03', '07.03.26', '07.03.2026', '07.03'],
    ['2024-12-31', '31.12', '31.12.24', '31.12.2024', '31.12.24'],
    [new Date(2009, 0, 2, 23, 59), '02.01', '02.01.09', '02.01.2009', '02.01.09'],
    ['не дата', '', '', '', ''],
    [null, '', '', '', ''],
  ])('%s reads %s, %s, %s and this year %s', (value, dm, short, full, relative) => {
    expect([dayMonth(value), shortDate(value), fullDate(value), dayMonthThisYear(value, now)]).toEqual([dm, short, full, relative])
  })

  it.each([
    [new Date(2026, 2, 7, 9, 5, 4), '07.03.26 09:05', '07.03.2026 09:05', '07.03.26 09:05:04', '07.03.2026 09:05:04'],
    ['2026-03-07', '07.03.26 00:00', '07.03.2026 00:00', '07.03.26 00:00:00', '07.03.2026 00:00:00'],
    ['не дата', '', '', '', ''],
    [undefined, '', '', '', ''],
  ])('%s with its time reads %s, %s and to the second %s, %s', (value, short, full, seconds, fullSeconds) => {
    expect([shortDateTime(value), fullDateTime(value), shortDateTimeSeconds(value), fullDateTimeSeconds(value)]).toEqual([short, full, seconds, fullSeconds])
  })

  it('reads a bare day as written, whatever the time zone', () => {
    // Parsing "2026-01-01" as UTC would give 31.12 in any zone west of Greenwich.
    expect(dayMonth('2026-01-01')).toBe('01.01')
  })

  it.each([
    [0, 'только что'],
    [59 * 1000, 'только что'],
    [60 * 1000, '1 мин назад'],
    [59 * 60 * 1000, '59 мин назад'],
    [60 * 60 * 1000, '1 ч назад'],
    [23 * 3600 * 1000 + 59 * 60 * 1000, '23 ч назад'],
    [24 * 3600 * 1000, '1 д назад'],
    [6 * 24 * 3600 * 1000, '6 д назад'],
    [7 * 24 * 3600 * 1000, '08.12.2026'],
  ])('an age of %s ms reads "%s"', (ago, text) => {
    expect(relativeAge(new Date(now.getTime() - ago), now)).toBe(text)
  })

  it('counts whole hours since a moment, rounding down', () => {
    expect(hoursSince(new Date(now.getTime() - 21.9 * 3600 * 1000), now)).toBe(21)
    expect(hoursSince(new Date(now.getTime() + 3600 * 1000), now)).toBe(0)
    expect(hoursSince('', now)).toBeNull()
  })
})

describe('money', () => {
  it.each([
    [299700, '2 997 ₽'],
    [123450, '1 234,50 ₽'],
    [99, '0,99 ₽'],
    [0, '0 ₽'],
    [null, '0 ₽'],
    ['150000', '1 500 ₽'],
  ])('%s kopecks read "%s"', (kopecks, text) => {
    expect(roublesFromKopecks(kopecks)).toBe(nb(text))
  })

  it('writes an amount in roubles the same way', () => {
    expect([roubles(2997), roubles(199.5), roubles(undefined)]).toEqual([nb('2 997 ₽'), nb('199,50 ₽'), nb('0 ₽')])
  })
})

describe('sizes', () => {
  it.each([
    [0, '—'],
    [undefined, '—'],
    [-5, '—'],
    [1, '1 B'],
    [1023, '1023 B'],
    [1024, '1,0 KB'],
    [1536, '1,5 KB'],
    [1024 * 1024 - 1, '1 024,0 KB'],
    [1024 * 1024, '1,0 MB'],
    [5 * 1024 * 1024 + 300 * 1024, '5,3 MB'],
  ])('%s bytes read "%s"', (bytes, text) => {
    expect(sizeText(bytes)).toBe(nb(text))
  })
})

describe('locale data', () => {
  const kinds = ['NumberFormat', 'PluralRules', 'DateTimeFormat'] as const
  const originals = Object.fromEntries(kinds.map((kind) => [kind, Intl[kind]]))
  afterEach(() => Object.assign(Intl, originals))

  it('is loaded by the first formatted value, not by importing the formatters', async () => {
    const built: string[] = []
    for (const kind of kinds) {
      const Original = originals[kind] as unknown as new (...args: unknown[]) => object
      Object.assign(Intl, { [kind]: function (...args: unknown[]) { built.push(kind); return new Original(...args) } })
    }
    vi.resetModules()
    const format = await import('.')
    await import('@/social/friends/records')
    expect(built).toEqual([])

    expect(format.countText(3, format.HOURS)).toBe('3 часа')
    expect(format.roubles(5)).toBe('5 ₽')
    expect(format.formatNumber(1234)).toBe(nb('1 234'))
    expect([...new Set(built)].sort()).toEqual(['NumberFormat', 'PluralRules'])
    const once = built.length
    format.countText(7, format.HOURS)
    expect(built).toHaveLength(once)
  })

  it('is built at no module\'s top level anywhere in the client', () => {
    const client = resolve(__dirname, '../..')
    const files = clientSourceFiles(client)
    expect(files.map((f) => relative(client, f))).toContain('core/format/numbers.ts')
    const eager = files.filter((file) => /^(export )?(const|let) \w+ = new Intl\./m.test(readFileSync(file, 'utf8')))
    expect(eager.map((f) => relative(client, f))).toEqual([])
  })
})
