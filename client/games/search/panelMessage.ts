import type { SearchHit } from '../model/types'

export const SEARCH_FAILED = 'Не удалось выполнить поиск'

export type PanelContent =
  | { kind: 'hint'; text: string }
  | { kind: 'short'; text: string }
  | { kind: 'loading'; text: string }
  | { kind: 'error'; text: string }
  | { kind: 'hits' }
  | { kind: 'nothing'; text: string }

/** What the result panel shows; the first state that matches wins. */
export function panelContent(text: string, loading: boolean, error: string | null, hits: SearchHit[]): PanelContent {
  const length = text.trim().length
  if (length === 0 && !loading) return { kind: 'hint', text: 'Введите название игры или достижения, которое хотите найти' }
  if (length === 1 && !loading) return { kind: 'short', text: 'Продолжайте ввод — поиск начнется после 2 символов' }
  if (loading) return { kind: 'loading', text: 'Ищем...' }
  if (error) return { kind: 'error', text: error }
  if (hits.length > 0) return { kind: 'hits' }
  return { kind: 'nothing', text: 'Ничего не нашли. Попробуйте изменить запрос.' }
}

/** The second line of a hit. */
export function hitKindLine(hit: SearchHit): string {
  return hit.type === 'achievement' ? `Достижение • ${hit.game_title ?? ''}` : 'Игра'
}
