// The admin side menu: its groups and links, and which of them the current address makes active.

export interface AdminLink {
  title: string
  path: string
}

export interface AdminGroup {
  key: string
  title: string
  /** Font Awesome icon name without its style; the solid style shows while the group is active. */
  icon: string
  links: AdminLink[]
}

export const ADMIN_GROUPS: readonly AdminGroup[] = [
  {
    key: 'overview',
    title: 'Обзор',
    icon: 'fa-chart-bar',
    links: [
      { title: 'Дашборд', path: '/user/admin/dashboard' },
      { title: 'Cron-задачи', path: '/user/admin/cron' },
      { title: 'Токены и интеграции', path: '/user/admin/tokens' },
      { title: 'Тест уведомлений', path: '/user/admin/notifications-test' },
    ],
  },
  {
    key: 'users',
    title: 'Пользователи',
    icon: 'fa-user',
    links: [
      { title: 'Список юзеров', path: '/user/admin/users' },
      { title: 'Рефералка', path: '/user/admin/affiliates' },
      { title: 'Глобальный конфиг', path: '/user/admin/vantor-config' },
    ],
  },
  {
    key: 'content',
    title: 'Контент',
    icon: 'fa-folder',
    links: [
      { title: 'Игры', path: '/user/admin/games' },
      { title: 'Достижения', path: '/user/admin/achievements' },
      { title: 'Комментарии к ачивкам', path: '/user/admin/comments' },
      { title: 'Платформы игр', path: '/user/admin/game-platforms' },
    ],
  },
  {
    key: 'meta',
    title: 'Таксономии',
    icon: 'fa-bookmark',
    links: [
      { title: 'Жанры', path: '/user/admin/genres' },
      { title: 'Темы', path: '/user/admin/themes' },
      { title: 'Перспективы', path: '/user/admin/perspectives' },
      { title: 'Стили', path: '/user/admin/visual-styles' },
      { title: 'Ключевые слова', path: '/user/admin/keywords' },
      { title: 'Франшизы', path: '/user/admin/franchises' },
      { title: 'Серии', path: '/user/admin/series' },
      { title: 'Движки', path: '/user/admin/engines' },
      { title: 'Разработчики', path: '/user/admin/developers' },
    ],
  },
  {
    key: 'parsing',
    title: 'Парсинг',
    icon: 'fa-file-lines',
    links: [
      { title: 'Сводка по источникам', path: '/user/admin/parsing' },
      { title: 'HowLongToBeat', path: '/user/admin/parsing/hltb' },
      { title: 'Stratege', path: '/user/admin/parsing/stratege' },
      { title: 'PSNProfiles', path: '/user/admin/parsing/psnprofiles' },
      { title: 'TrueAchievements', path: '/user/admin/parsing/trueachievements' },
    ],
  },
  {
    key: 'finance',
    title: 'Финансы',
    icon: 'fa-credit-card',
    links: [
      { title: 'Подписки', path: '/user/admin/subscriptions' },
      { title: 'Платежи', path: '/user/admin/payments' },
      { title: 'Типы подписок', path: '/user/admin/subscription-types' },
    ],
  },
  {
    key: 'community',
    title: 'Сообщество',
    icon: 'fa-comments',
    links: [
      { title: 'Чаты', path: '/user/admin/chat' },
      { title: 'Дружба', path: '/user/admin/friendships' },
    ],
  },
  {
    key: 'ecosystem',
    title: 'Экосистема',
    icon: 'fa-paper-plane',
    links: [{ title: 'Waits-лист', path: '/user/admin/ecosystem' }],
  },
]

/** An address without one trailing "/" (the root keeps its own). */
export function normalizePath(path: string): string {
  return path.length > 1 && path.endsWith('/') ? path.slice(0, -1) : path
}

/** The link's address is the current one, or a parent of it. */
export function isLinkActive(current: string, linkPath: string): boolean {
  const here = normalizePath(current)
  const link = normalizePath(linkPath)
  return here === link || here.startsWith(`${link}/`)
}

export function isGroupActive(current: string, group: AdminGroup): boolean {
  return group.links.some((link) => isLinkActive(current, link.path))
}

/**
 * The groups open after a click on a header: the clicked one alone (the active ones stay shown
 * anyway), or none when it was open already.
 */
export function toggleGroup(open: ReadonlySet<string>, key: string): Set<string> {
  return open.has(key) ? new Set() : new Set([key])
}
