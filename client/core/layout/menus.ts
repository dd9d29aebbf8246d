// The navigation bar's menus and the rules that mark entries active and groups open.

export type BadgeKind = 'friendRequests' | 'messages' | 'notifications'

export interface MenuEntry {
  title: string
  /** Empty when the address cannot be built (a game menu on a non-numeric id). */
  path: string
  icon: string
  badge?: BadgeKind
}

export interface MenuGroup {
  id: string
  title: string
  icon: string
  /** The group header's own link, if it has one. */
  link: string | null
  entries: MenuEntry[]
}

export const mainMenu: MenuGroup[] = [
  {
    id: 'corner',
    title: 'Твой Уголок',
    icon: 'fa-house-user',
    link: '/user/dashboard',
    entries: [
      { title: 'Актуальное', path: '/user/dashboard', icon: 'fa-bolt', badge: 'friendRequests' },
      { title: 'Библиотека игр', path: '/user/library', icon: 'fa-layer-group' },
      { title: 'Друзья', path: '/user/friends', icon: 'fa-user-group', badge: 'friendRequests' },
      { title: 'Сообщения', path: '/user/messages', icon: 'fa-comments', badge: 'messages' },
      { title: 'Уведомления', path: '/user/notifications', icon: 'fa-bell', badge: 'notifications' },
      { title: 'Профиль игрока', path: '/user/gamerCard', icon: 'fa-id-card' },
      { title: 'Данные аккаунта', path: '/user/profile', icon: 'fa-user-gear' },
    ],
  },
  {
    id: 'public',
    title: 'Публичная зона',
    icon: 'fa-globe',
    link: null,
    entries: [
      { title: 'Игры', path: '/games', icon: 'fa-gamepad' },
      { title: 'Жанры и темы', path: '/genres-themes', icon: 'fa-masks-theater' },
      { title: 'Сообщества', path: '/communities', icon: 'fa-people-group' },
      { title: 'Игроки', path: '/players', icon: 'fa-users' },
      { title: 'Ищем тиммейта', path: '/team-search', icon: 'fa-handshake' },
      { title: 'Активности', path: '/activities', icon: 'fa-calendar-days' },
      { title: 'Общение', path: '/communication', icon: 'fa-comment-dots' },
      { title: 'Помощь и прохождение', path: '/guides', icon: 'fa-life-ring' },
      { title: 'Новости', path: '/news', icon: 'fa-newspaper' },
    ],
  },
]

/** "/games/{id}" for a game path with a numeric id, else empty. */
export function gamePrefix(path: string): string {
  const match = /^\/games\/([^/]+)/.exec(path)
  return match && /^\d+$/.test(match[1]) ? `/games/${match[1]}` : ''
}

export function isGamePath(path: string): boolean {
  return path.startsWith('/games/')
}

export function gameMenu(path: string): MenuGroup[] {
  const g = gamePrefix(path)
  const at = (suffix: string) => (g ? `${g}${suffix}` : suffix)
  return [
    {
      id: 'game',
      title: 'Меню Игры',
      icon: 'fa-gamepad',
      link: g,
      entries: [
        { title: 'Лента', path: g, icon: 'fa-bars-staggered' },
        { title: 'Мой прогресс', path: at('/my-progress'), icon: 'fa-chart-line' },
        { title: 'Мои заметки', path: at('/my-notes'), icon: 'fa-note-sticky' },
        { title: 'Об игре', path: at('/about-the-game'), icon: 'fa-circle-info' },
        { title: 'Новости и статьи', path: at('/content-and-news'), icon: 'fa-newspaper' },
        { title: 'Прохождение', path: at('/walkthrough'), icon: 'fa-route' },
        { title: 'Достижения', path: at('/achivements'), icon: 'fa-trophy' },
      ],
    },
    {
      id: 'community',
      title: 'Сообщество',
      icon: 'fa-users',
      link: at('/community'),
      entries: [
        { title: 'Игроки', path: at('/community'), icon: 'fa-users' },
        { title: 'Кооператив', path: at('/community/coop'), icon: 'fa-people-arrows' },
        { title: 'Общение и Форумы', path: at('/community/topics'), icon: 'fa-comments' },
        { title: 'Беседки', path: at('/community/talks'), icon: 'fa-mug-hot' },
        { title: 'События', path: at('/community/events'), icon: 'fa-calendar-check' },
        { title: 'Турниры', path: at('/community/tournaments'), icon: 'fa-medal' },
      ],
    },
  ]
}

/** The menu set for a path: the game menu on game pages unless the user chose the main menu. */
export function menusFor(path: string, mainMenuChosen: boolean): MenuGroup[] {
  return isGamePath(path) && !mainMenuChosen ? gameMenu(path) : mainMenu
}

/** One trailing "/" removed, except from "/" itself. */
export function normalizePath(path: string): string {
  return path.length > 1 && path.endsWith('/') ? path.slice(0, -1) : path
}

/** An entry is active on its own path and below it. An entry without an address is never active. */
export function isActivePath(current: string, target: string | null): boolean {
  if (!target) return false
  const here = normalizePath(current)
  const there = normalizePath(target)
  return here === there || here.startsWith(`${there}/`)
}

export function isGroupActive(group: MenuGroup, current: string): boolean {
  return isActivePath(current, group.link) || group.entries.some((e) => isActivePath(current, e.path))
}

/** The groups that open when the path changes: the active ones. */
export function expandedOnArrival(groups: MenuGroup[], current: string): Set<string> {
  return new Set(groups.filter((g) => isGroupActive(g, current)).map((g) => g.id))
}

/** A click on a group header: that group flips, every other one closes. */
export function toggleGroup(expanded: Set<string>, id: string): Set<string> {
  return expanded.has(id) ? new Set() : new Set([id])
}
