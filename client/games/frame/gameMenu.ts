// The navigation bar's game menu: on every game page it takes the main menu's place, with its
// entries built on the game's own address.
import type { MenuGroup } from '@/core/areas/area'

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

