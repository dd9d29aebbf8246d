// Ordering, filtering and grouping of one store entry's achievements, all on the client.
import { LIST_FLAGS } from './flags'
import type { Achievement } from './types'

export type StateFilter = 'all' | 'achieved' | 'unachieved' | 'base' | 'dlc' | 'unique'
/** One filter at a time: a state, a group, or a gameplay flag's key. */
export type Filter = StateFilter | string

export const isBase = (a: Achievement) => !a.group || a.group === 'default'

export function keeps(filter: Filter, a: Achievement): boolean {
  switch (filter) {
    case 'all':
      return true
    case 'achieved':
      return a.achieved === true
    case 'unachieved':
      return a.achieved !== true
    case 'base':
      return isBase(a)
    case 'dlc':
      return !isBase(a)
    case 'unique':
      return a.is_platform_unique === true
    default:
      return a.achievement_details?.[filter] === true
  }
}

/** "{title} / {title_en}" when both exist and differ, else either, else the fallback. */
export function displayTitle(a: { title?: string | null; title_en?: string | null }, fallback = 'Без названия'): string {
  const ru = a.title?.trim()
  const en = a.title_en?.trim()
  if (ru && en && ru !== en) return `${ru} / ${en}`
  return ru || en || fallback
}

const sortKey = (a: Achievement) => (a.title || a.title_en || '').toLowerCase()

/** Base game first, then add-ons by name, each by title. */
export function ordered(list: readonly Achievement[]): Achievement[] {
  return list
    .map((a) => ({ a, group: isBase(a) ? '' : (a.group as string).toLowerCase(), key: sortKey(a) }))
    .sort((x, y) => {
      if (x.group !== y.group) {
        if (x.group === '') return -1
        if (y.group === '') return 1
        return x.group < y.group ? -1 : 1
      }
      return x.key < y.key ? -1 : x.key > y.key ? 1 : 0
    })
    .map((x) => x.a)
}

export interface SearchIndex {
  achievement: Achievement
  /** Title, English title and description in lower case, made once per list. */
  text: string
  /** The group's key: '' for the base game, else the add-on's name in lower case. */
  group: string
}

const groupKey = (a: Achievement) => (isBase(a) ? '' : (a.group as string).toLowerCase())

/** The lower-case text each achievement is searched by and its group's key, made once per list. */
export function searchIndex(list: readonly Achievement[]): SearchIndex[] {
  return list.map((a) => ({ achievement: a, text: `${a.title ?? ''}\n${a.title_en ?? ''}\n${a.description ?? ''}`.toLowerCase(), group: groupKey(a) }))
}

/** The index without the text, for filters without a search. */
export function groupIndex(list: readonly Achievement[]): SearchIndex[] {
  return list.map((a) => ({ achievement: a, text: '', group: groupKey(a) }))
}

export function applyFilter(index: readonly SearchIndex[], filter: Filter, search: string): Achievement[] {
  return filtered(index, filter, search).map((item) => item.achievement)
}

/** The entries of the index one filter and one search keep, in the index's order, in one pass. */
export function filtered(index: readonly SearchIndex[], filter: Filter, search: string): SearchIndex[] {
  const needle = search.trim().toLowerCase()
  const out: SearchIndex[] = []
  for (const item of index) {
    if (!keeps(filter, item.achievement)) continue
    if (needle && !item.text.includes(needle)) continue
    out.push(item)
  }
  return out
}

/** Earned and total per filter, counted in one pass; a filter missing here finds nothing. */
export type Tally = Map<Filter, Earned>

export function tally(list: readonly Achievement[]): Tally {
  const counts: Tally = new Map([['all', { earned: 0, total: 0 }]])
  const add = (filter: Filter, earned: boolean) => {
    let c = counts.get(filter)
    if (!c) counts.set(filter, (c = { earned: 0, total: 0 }))
    c.total++
    if (earned) c.earned++
  }
  for (const a of list) {
    const earned = a.achieved === true
    add('all', earned)
    add(earned ? 'achieved' : 'unachieved', earned)
    add(isBase(a) ? 'base' : 'dlc', earned)
    if (a.is_platform_unique === true) add('unique', earned)
    const details = a.achievement_details
    if (details) for (const f of LIST_FLAGS) if (details[f.key] === true) add(f.key, earned)
  }
  return counts
}

/** Every filter that finds something in this list. */
export function availableFilters(list: readonly Achievement[]): Set<Filter> {
  return new Set(tally(list).keys())
}

/** A filter that no longer finds anything returns to "all". */
export function settledFilter(filter: Filter, available: { has(filter: Filter): boolean }): Filter {
  return available.has(filter) ? filter : 'all'
}

export interface Group {
  name: string
  title: string
  items: Achievement[]
}

/** "Основная игра" first, then each add-on under its name as first written. */
export function grouped(list: readonly Achievement[]): Group[] {
  return groupedIndex(groupIndex(list))
}

export function groupedIndex(list: readonly SearchIndex[]): Group[] {
  const groups = new Map<string, Group>()
  for (const { achievement: a, group: key } of list) {
    let group = groups.get(key)
    if (!group) groups.set(key, (group = { name: key, title: key === '' ? 'Основная игра' : (a.group as string), items: [] }))
    group.items.push(a)
  }
  return [...groups.values()].sort((x, y) => (x.name === '' ? -1 : y.name === '' ? 1 : x.name < y.name ? -1 : 1))
}

export interface Earned {
  earned: number
  total: number
}

export function earnedOf(list: readonly Achievement[], keep: (a: Achievement) => boolean = () => true): Earned {
  let earned = 0
  let total = 0
  for (const a of list) {
    if (!keep(a)) continue
    total++
    if (a.achieved) earned++
  }
  return { earned, total }
}

/** The progress bar's whole percentage (3 of 7 is 43). */
export function earnedPercent({ earned, total }: Earned): number {
  return total > 0 ? Math.round((earned / total) * 100) : 0
}

/** "Совершенная игра" when everything is earned, "Идеальная игра" when the whole base game is. */
export function completion(list: readonly Achievement[]): 'perfect' | 'base' | null {
  if (list.length === 0) return null
  if (list.every((a) => a.achieved)) return 'perfect'
  const base = list.filter(isBase)
  return base.length > 0 && base.every((a) => a.achieved) ? 'base' : null
}
