// The sections of a game page: route name, heading, page title and what the section shows.

/**
 * feed: the game's feed; about: the page built from the public record; soon: a section still to
 * come; progress: the sections about the player's own play (brought by the progress area).
 */
export type SectionKind = 'feed' | 'about' | 'soon' | 'progress'

export interface GameSection {
  route: string
  heading: string
  /** Appended to the game's title in the page title as " — {suffix}"; none for a bare title. */
  titleSuffix: string | null
  community: boolean
  kind: SectionKind
  /** What a section still to come will hold, in a line under "Раздел скоро появится". */
  soon?: string
  description: string
  /** False when another area brings the section's page (progress, notes and achievements). */
  framePage: boolean
}

const GAME_DESCRIPTION = 'Обновления, обсуждения, новости и события по игре.'

function section(route: string, heading: string, kind: SectionKind, community = false, titleSuffix: string | null = heading): GameSection {
  return { route, heading, titleSuffix, community, kind, description: GAME_DESCRIPTION, framePage: true }
}

function soon(route: string, heading: string, text: string, community = false, titleSuffix: string | null = heading): GameSection {
  return { ...section(route, heading, 'soon', community, titleSuffix), soon: text }
}

export const GAME_SECTIONS: GameSection[] = [
  section('games-id', 'Лента', 'feed'),
  { ...section('games-id-my-progress', 'Мой прогресс', 'progress'), framePage: false },
  { ...section('games-id-my-notes', 'Мои заметки', 'progress'), description: 'Мои заметки по игре.', framePage: false },
  section('games-id-about-the-game', 'Об игре', 'about'),
  soon('games-id-content-and-news', 'Контент и новости', 'Здесь будут новости, статьи и обновления игры.', false, null),
  soon('games-id-walkthrough', 'Прохождение', 'Здесь будут гайды и прохождение игры по главам.'),
  { ...section('games-id-achivements-slug', 'Достижения', 'progress'), framePage: false },
  { ...section('games-id-achivements-view-achievementId', 'Достижение', 'progress'), framePage: false },
  soon('games-id-community', 'Лента сообщества', 'Здесь будет лента игроков этой игры: их успехи, мнения и находки.', true),
  soon('games-id-community-coop', 'Кооператив', 'Здесь можно будет найти напарников для совместной игры.', true),
  soon('games-id-community-topics', 'Форумы', 'Здесь появятся форумы и обсуждения игры.', true),
  soon('games-id-community-talks', 'Беседки', 'Здесь появятся беседки, где игроки болтают об игре.', true),
  soon('games-id-community-events', 'События', 'Здесь появятся события и встречи игроков.', true),
  soon('games-id-community-tournaments', 'Турниры', 'Здесь появятся турниры по игре.', true),
]

export function sectionByRoute(route: string): GameSection | undefined {
  return GAME_SECTIONS.find((s) => s.route === route)
}

/** "{title} — {suffix}", with "Игра" while the game is not known yet. */
export function sectionTitle(section: GameSection, gameTitle: string | undefined): string {
  const title = gameTitle || 'Игра'
  return section.titleSuffix ? `${title} — ${section.titleSuffix}` : title
}
