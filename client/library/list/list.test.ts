import { describe, expect, it } from 'vitest'
import { useLibraryFilters } from '../composables/useLibraryFilters'
import { entry } from '../tests/fixtures'
import type { LibraryEntry } from '../types'
import type { ProgressValue } from '../values/progress'
import { libraryFilter, searchLibrary, type LibraryFilter } from './filterLibrary'
import { sortLibrary } from './sortLibrary'

const defaults = (): LibraryFilter => ({ ...useLibraryFilters().filter, platforms: ['Steam', 'PlayStation', 'Xbox'] })
const nobodyHidden = () => false
/** Whether the entry is shown: it passes the other filters, and the search keeps it. */
const passes = (e: LibraryEntry, changes: Partial<LibraryFilter> = {}, isHidden: (id: number) => boolean = nobodyHidden) => {
  const filter = { ...defaults(), ...changes }
  return searchLibrary([e].filter(libraryFilter(filter, isHidden)), filter.search).length === 1
}

describe('filters', () => {
  it('let every ordinary entry through at their defaults', () => {
    expect(passes(entry())).toBe(true)
  })

  it.each([
    ['Играю', ['Играю'], true],
    ['Пылится', ['Играю'], true],
    ['Пылится', ['На паузе', 'Финишировал', 'Забросил', 'Не определено', 'Не вернусь'], false],
    ['Не запускается', ['Играю', 'На паузе', 'Финишировал', 'Забросил', 'Не определено', 'Не вернусь'], false],
    ['Забросил', ['Забросил'], true],
    ['Забросил', ['Играю'], false],
  ])('status %s with %j selected: %s', (status, statuses, expected) => {
    expect(passes(entry({ current_status: status }), { statuses })).toBe(expected)
  })

  // Each row: the entry's plans, then the progress values that match it.
  it.each<[string, Partial<LibraryEntry> & { configs?: Record<string, unknown> }, ProgressValue[]]>([
    ['nothing planned', {}, ['finish_other', 'platinum_other']],
    ['a try, finish not set', { configs: { want_to_play: true } }, ['want_to_play', 'finish_other', 'platinum_other']],
    ['a try with a finish plan', { configs: { want_to_play: true, game_finish: 'finish_will' } }, ['finish_will', 'platinum_other']],
    ['a try without any finish value', { configs: { want_to_play: true, game_finish: undefined } }, ['finish_other', 'platinum_other']],
    ['finished', { configs: { game_finish: 'finish_success' } }, ['finish_success', 'platinum_other']],
    ['will not finish', { configs: { game_finish: 'finish_not', game_platinum: 'platinum_not' } }, ['finish_other', 'platinum_other']],
    ['wants achievements', { configs: { game_platinum: 'platinum_will' } }, ['finish_other', 'platinum_will']],
    ['all achievements', { configs: { game_platinum: 'platinum_success' } }, ['finish_other', 'platinum_success']],
    ['perfect', { perfect_status: true, configs: { game_finish: 'finish_success', game_platinum: 'platinum_success' } }, ['finish_success', 'platinum_success', 'perfect_game']],
    ['no settings at all', { game_configs: undefined }, ['finish_other', 'platinum_other']],
  ])('progress of an entry with %s', (_name, changes, matching) => {
    const e = entry(changes)
    const all: ProgressValue[] = ['want_to_play', 'finish_will', 'finish_success', 'finish_other', 'platinum_will', 'platinum_success', 'perfect_game', 'platinum_other']
    const matched = all.filter((value) => passes(e, { progress: [value] }))
    expect(matched).toEqual(matching)
    expect(passes(e, { progress: [] })).toBe(false)
  })

  it.each([
    ['a missing rating', undefined, ['rating_not_set'], true],
    ['an empty rating', '', ['rating_not_set'], true],
    ['a missing rating', undefined, ['rating_good', 'rating_top'], false],
    ['a set rating', 'rating_top', ['rating_top'], true],
    ['a set rating', 'rating_top', ['rating_not_set'], false],
  ])('rating: %s with %j selected', (_name, rating, ratings, expected) => {
    expect(passes(entry({ configs: { rating } }), { ratings })).toBe(expected)
  })

  it.each([
    ['a platform the game is owned on', [{ title: 'PlayStation' }, { title: 'Xbox' }], ['Xbox'], true],
    ['no selected platform', [{ title: 'PlayStation' }], ['Steam', 'Xbox'], false],
    ['an empty selection (no linked accounts)', [{ title: 'Steam' }], [], false],
    ['an entry without platforms', [], ['Steam'], false],
  ])('platform: %s', (_name, platform_info, platforms, expected) => {
    expect(passes(entry({ platform_info }), { platforms })).toBe(expected)
  })

  it('searches titles ignoring case, in any script', () => {
    const e = entry({ title: 'Ведьмак 3: Дикая Охота' })
    expect(passes(e, { search: 'дикая охота' })).toBe(true)
    expect(passes(e, { search: 'ВЕДЬМАК' })).toBe(true)
    expect(passes(e, { search: 'ведьмак 2' })).toBe(false)
  })

  it('leaves out games hidden on this device unless hidden games are shown', () => {
    const hiddenGame = entry()
    const isHidden = (id: number) => id === hiddenGame.game_id
    expect(passes(hiddenGame, {}, isHidden)).toBe(false)
    expect(passes(hiddenGame, { showHidden: true }, isHidden)).toBe(true)
    expect(passes(entry(), {}, isHidden)).toBe(true)
  })
})

describe('sorting', () => {
  const favourite = entry({ title: 'fav-old', latest_played: '2023-02-01', total_hours: 1 })
  const today = entry({ title: 'today', latest_played: '2024-06-30', total_hours: 50 })
  const never = entry({ title: 'never', latest_played: '1970-01-01', total_hours: 500 })
  const month = entry({ title: 'month', latest_played: '2024-06-01', total_hours: 50 })
  const broken = entry({ title: 'broken', latest_played: 'soon', total_hours: undefined })
  const list = [never, month, broken, favourite, today]
  const isFavorite = (id: number) => id === favourite.game_id
  const titles = (l: LibraryEntry[]) => l.map((e) => e.title)

  it.each([
    ['lastPlayed', ['fav-old', 'today', 'month', 'never', 'broken']],
    // Equal hours keep their earlier order ("month" came before "today").
    ['hoursPlayed', ['fav-old', 'never', 'month', 'today', 'broken']],
  ] as const)('by %s puts favourites first and keeps the key order inside both groups', (key, expected) => {
    expect(titles(sortLibrary(list, key, isFavorite))).toEqual(expected)
  })

  it('leaves the given list as it was', () => {
    sortLibrary(list, 'hoursPlayed', isFavorite)
    expect(titles(list)).toEqual(['never', 'month', 'broken', 'fav-old', 'today'])
  })
})
