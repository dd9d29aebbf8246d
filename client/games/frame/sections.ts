// The sections of a game page: route name, heading, page title and what the section shows.

/** feed: grey bars; record: the public record as text; progress: the library-entry sections. */
export type SectionKind = 'feed' | 'record' | 'progress'

export interface GameSection {
  route: string
  heading: string
  /** Appended to the game's title in the page title as " — {suffix}"; none for a bare title. */
  titleSuffix: string | null
  community: boolean
  kind: SectionKind
  description: string
  /** False when another area brings the section's page (progress, notes and achievements). */
  framePage: boolean
}

const GAME_DESCRIPTION = 'Обновления, обсуждения, новости и события по игре.'

function section(route: string, heading: string, kind: SectionKind, community = false, titleSuffix: string | null = heading): GameSection {
  return { route, heading, titleSuffix, community, kind, description: GAME_DESCRIPTION, framePage: true }
}

export const GAME_SECTIONS: GameSection[] = [
  section('games-id', 'Лента', 'feed'),
  { ...section('games-id-my-progress', 'Мой прогресс', 'progress'), framePage: false },
  { ...section('games-id-my-notes', 'Мои заметки', 'progress'), description: 'Мои заметки по игре.', framePage: false },
  section('games-id-about-the-game', 'Об игре', 'record'),
  section('games-id-content-and-news', 'Контент и новости', 'record', false, null),
  section('games-id-walkthrough', 'Прохождение', 'record'),
  { ...section('games-id-achivements-slug', 'Достижения', 'record'), framePage: false },
  { ...section('games-id-achivements-view-achievementId', 'Достижение', 'record'), framePage: false },
  section('games-id-community', 'Лента сообщества', 'record', true),
  section('games-id-community-coop', 'Кооператив', 'record', true),
  section('games-id-community-topics', 'Форумы', 'record', true),
  section('games-id-community-talks', 'Беседки', 'record', true),
  section('games-id-community-events', 'События', 'record', true),
  section('games-id-community-tournaments', 'Турниры', 'record', true),
]

export function sectionByRoute(route: string): GameSection | undefined {
  return GAME_SECTIONS.find((s) => s.route === route)
}

/** "{title} — {suffix}", with "Игра" while the game is not known yet. */
export function sectionTitle(section: GameSection, gameTitle: string | undefined): string {
  const title = gameTitle || 'Игра'
  return section.titleSuffix ? `${title} — ${section.titleSuffix}` : title
}
