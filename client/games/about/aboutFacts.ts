// What the "Об игре" section makes of the public game record: the description, the tags, the
// platforms with their achievement counts, the facts and the outside links. Every part is left
// out when the record does not have it; the record's fields may come as names or as records.
import { countText, formatNumber, ACHIEVEMENTS, HOURS, OF_PLAYERS } from '@/core/format'
import { platformIcon } from '@/core/platforms'
import { webAddress } from '@/core/links'
import type { GameRecord } from '../model/types'

export interface AboutTagGroup {
  key: 'genres' | 'themes' | 'modes'
  title: string
  tags: string[]
}

export interface AboutPlatform {
  name: string
  icon: string | null
  /** "{n} достижений", or null when the count is not known. */
  achievements: string | null
}

export interface AboutFact {
  key: string
  label: string
  value: string
}

export interface AboutLink {
  title: string
  url: string
}

export interface AboutPage {
  description: string[]
  tags: AboutTagGroup[]
  platforms: AboutPlatform[]
  facts: AboutFact[]
  playTimes: AboutFact[]
  links: AboutLink[]
}

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : typeof value === 'number' && Number.isFinite(value) ? String(value) : '')

/** A positive number from a field, or null. */
function positive(value: unknown): number | null {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN
  return Number.isFinite(n) && n > 0 ? n : null
}

/** Names from a list of strings or of records with `title` or `name`; blanks and repeats dropped. */
export function namesOf(value: unknown): string[] {
  if (!Array.isArray(value)) return []
  const names = value.map((item) =>
    item !== null && typeof item === 'object' ? text((item as { title?: unknown }).title) || text((item as { name?: unknown }).name) : text(item),
  )
  return [...new Set(names.filter((name) => name !== ''))]
}

/** Paragraphs of the description as written, empty lines between them. */
function paragraphs(value: unknown): string[] {
  return text(value)
    .split(/\n\s*\n/)
    .map((p) => p.trim())
    .filter((p) => p !== '')
}

/** The platforms the game is on, each once, with the achievement count the record gives for it. */
function platformsOf(game: GameRecord): AboutPlatform[] {
  const counts = game.platform_achievements !== null && typeof game.platform_achievements === 'object' ? (game.platform_achievements as Record<string, unknown>) : {}
  const names = namesOf(Array.isArray(game.platforms) ? game.platforms.map((p) => (p !== null && typeof p === 'object' ? { title: (p as { platform?: unknown }).platform } : p)) : [])
  for (const name of Object.keys(counts)) if (!names.includes(name)) names.push(name)
  return names.map((name) => {
    const count = counts[name]
    const n = typeof count === 'number' && Number.isFinite(count) && count >= 0 ? count : null
    return { name, icon: platformIcon(name, null), achievements: n === null ? null : countText(n, ACHIEVEMENTS) }
  })
}

function linksOf(value: unknown): AboutLink[] {
  if (!Array.isArray(value)) return []
  const links: AboutLink[] = []
  for (const item of value) {
    const raw = typeof item === 'string' ? item : item !== null && typeof item === 'object' ? (item as { url?: unknown }).url : null
    // Only web addresses become links; anything else the record holds is not shown at all.
    const url = webAddress(raw)
    if (!url || links.some((l) => l.url === url)) continue
    const title = item !== null && typeof item === 'object' ? text((item as { title?: unknown }).title) || text((item as { name?: unknown }).name) : ''
    links.push({ title: title || new URL(url).host.replace(/^www\./, ''), url })
  }
  return links
}

const hoursFact = (key: string, label: string, value: unknown): AboutFact[] => {
  const n = positive(value)
  return n === null ? [] : [{ key, label, value: countText(n, HOURS) }]
}

export function aboutPage(game: GameRecord): AboutPage {
  const tags: AboutTagGroup[] = [
    { key: 'genres' as const, title: 'Жанры', tags: namesOf(game.genres) },
    { key: 'themes' as const, title: 'Темы', tags: namesOf(game.themes) },
    { key: 'modes' as const, title: 'Режимы', tags: namesOf(game.game_modes) },
  ].filter((group) => group.tags.length > 0)

  const facts: AboutFact[] = []
  const year = positive(game.release_year)
  if (year !== null) facts.push({ key: 'year', label: 'Год выхода', value: String(year) })
  const developers = namesOf(game.developers)
  if (developers.length) facts.push({ key: 'developers', label: developers.length > 1 ? 'Разработчики' : 'Разработчик', value: developers.join(', ') })
  const publishers = namesOf(game.publishers)
  if (publishers.length) facts.push({ key: 'publishers', label: publishers.length > 1 ? 'Издатели' : 'Издатель', value: publishers.join(', ') })
  if (game.cooperative === true) {
    const most = positive(game.max_players)
    facts.push({ key: 'coop', label: 'Вместе', value: most !== null && most > 1 ? `можно играть вместе, до ${countText(most, OF_PLAYERS)}` : 'можно играть вместе' })
  }
  const week = positive(game.players_last_week)
  if (week !== null) facts.push({ key: 'week', label: 'Играли на этой неделе', value: `${formatNumber(week)} чел.` })
  const finished = positive(game.finish_success_count)
  if (finished !== null) facts.push({ key: 'finished', label: 'Прошли игру', value: `${formatNumber(finished)} чел.` })

  const playTimes = [
    ...hoursFact('main', 'Основной сюжет', game.main_completion_hours),
    ...hoursFact('extra', 'С дополнительными заданиями', game.main_extra_hours),
    ...hoursFact('all', 'Все достижения', game.completionist_hours),
  ]

  return { description: paragraphs(game.description), tags, platforms: platformsOf(game), facts, playTimes, links: linksOf(game.links) }
}

/** Whether the record gives anything at all for the page beyond the title. */
export function isEmptyAbout(page: AboutPage): boolean {
  return !page.description.length && !page.tags.length && !page.platforms.length && !page.facts.length && !page.playTimes.length && !page.links.length
}
