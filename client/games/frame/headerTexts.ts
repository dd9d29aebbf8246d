import { formatNumber } from '@/core/format'
import { platformIcon } from '@/core/platforms'
import type { SupportPrefill } from '@/core/stores/support'
import type { GameHeaderRecord, GameRecord } from '../model/types'

function hasValue(value: unknown): boolean {
  return value !== undefined && value !== null && value !== ''
}

/** The bug report form, filled in for this game. */
export function bugReportPrefill(game: GameRecord | null | undefined): SupportPrefill {
  const title = game?.title || 'игра'
  const id = hasValue(game?.id) ? ` (ID ${game!.id})` : ''
  return {
    category: 'bug',
    subject: `Баг в игре: ${title}`,
    message: `Игра: ${title}${id}\n\nОписание проблемы:\n`,
  }
}

export interface HeaderTitle {
  text: string
  /** Shown in its own smaller element after the title, outside community sections. */
  year: string | null
}

export function headerTitle(game: GameRecord, header: GameHeaderRecord | null, isCommunity: boolean): HeaderTitle {
  const title = game.title ?? ''
  const year = hasValue(header?.release_year) ? String(header!.release_year) : null
  if (isCommunity) return { text: `Сообщество ${title}${year ? ` (${year})` : ''}`, year: null }
  return { text: title, year: year ? `(${year})` : null }
}

export interface HeaderFact {
  key: string
  text: string
  icon: string
}

/** The game's key facts, each only when the header record has it. */
export function headerFacts(header: GameHeaderRecord | null): HeaderFact[] {
  if (!header) return []
  const facts: HeaderFact[] = []
  if (header.cooperative === true) facts.push({ key: 'coop', text: 'можно играть вместе', icon: 'fa-people-group' })
  if (hasValue(header.main_completion_hours)) {
    facts.push({ key: 'hours', text: `≈ ${formatNumber(header.main_completion_hours)} ч. на прохождение`, icon: 'fa-hourglass-half' })
  }
  if (hasValue(header.players_last_week)) {
    facts.push({ key: 'players', text: `${formatNumber(header.players_last_week)} чел играют`, icon: 'fa-user-clock' })
  }
  if (typeof header.finish_success_count === 'number' && header.finish_success_count > 0) {
    facts.push({ key: 'finished', text: `${formatNumber(header.finish_success_count)} чел прошли`, icon: 'fa-flag-checkered' })
  }
  return facts
}

export function platformAchievements(header: GameHeaderRecord | null): { platform: string; count: number; icon: string | null }[] {
  const counts = header?.platform_achievements
  if (!counts || typeof counts !== 'object') return []
  return Object.entries(counts).map(([platform, count]) => ({ platform, count, icon: platformIcon(platform, null) }))
}
