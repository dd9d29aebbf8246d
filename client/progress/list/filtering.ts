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
  text: string
}

/** The lower-case text each achievement is searched by, made once per list. */
export function searchIndex(list: readonly Achievement[]): SearchIndex[] {
  return list.map((a) => ({ achievement: a, text: `${a.title ?? ''}\n${a.title_en ?? ''}\n${a.description ?? ''}`.toLowerCase() }))
}

export function applyFilter(index: readonly SearchIndex[], filter: Filter, search: string): Achievement[] {
  const needle = search.trim().toLowerCase()
  const out: Achievement[] = []
  for (const item of index) {
    if (!keeps(filter, item.achievement)) continue
    if (needle && !item.text.includes(needle)) continue
    out.push(item.achievement)
  }
  return out
}

/** Every filter that finds something in this list. */
export function availableFilters(list: readonly Achievement[]): Set<Filter> {
  const found = new Set<Filter>(['all'])
  const candidates: Filter[] = ['achieved', 'unachieved', 'base', 'dlc', 'unique', ...LIST_FLAGS.map((f) => f.key)]
  for (const filter of candidates) if (list.some((a) => keeps(filter, a))) found.add(filter)
  return found
}

/** A filter that no longer finds anything returns to "all". */
export function settledFilter(filter: Filter, available: Set<Filter>): Filter {
  return available.has(filter) ? filter : 'all'
}

export interface Group {
  name: string
  title: string
  items: Achievement[]
}

/** "Основная игра" first, then each add-on under its name as first written. */
export function grouped(list: readonly Achievement[]): Group[] {
  const groups = new Map<string, Group>()
  for (const a of list) {
    const key = isBase(a) ? '' : (a.group as string).toLowerCase()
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
