// Play events as the history calls answer them.
export interface PlayEvent {
  event_type?: string
  event_date?: string
  game_title?: string
  total_hours?: number | null
  platform?: string
  game_rating?: string
  game_rating_pohavala?: boolean
  game_rating_description?: string
  game_rating_pohavala_description?: string
  game_not_finish_reason?: string
}

export interface HistoryPage {
  results?: PlayEvent[]
  page?: number
  total_pages?: number
}

export const MAJOR_EVENTS = new Set(['game_finished', 'platinum_earned'])
export const eventKey = (e: PlayEvent) => `${e.event_date ?? ''}|${e.game_title ?? ''}|${e.event_type ?? ''}`
