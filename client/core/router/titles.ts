// Titles of the pages that are still placeholders; each page states its own title once it exists.
const titles: Record<string, string> = {
  welcome: 'Вантор - твой главный игровой хаб',
  about: 'Побольше о Ванторе — Личный уголок и Публичная зона',
  news: 'Новости',
  guides: 'Помощь и прохождение',
  players: 'Игроки',
  activities: 'Активности',
  communities: 'Сообщества',
  'team-search': 'Ищем тиммейта',
  communication: 'Общение',
  'genres-themes': 'Жанры и темы',
  games: 'Публичная зона — подборка игр Вантора',
  'gamers-nickname': 'Профиль игрока',
  subscription: 'Оформи подписку на Вантор',
  'subscription-support-us': 'Поддержи Вантор',
  'subscription-confirmation': 'Подтверждение платежа',
  'user-dashboard': 'Актуальное для тебя',
  'user-library': 'Твоя библиотека',
  'user-friends': 'Друзья',
  'user-messages': 'Сообщения',
  'user-messages-threadId': 'Сообщения',
  'user-notifications': 'Уведомления',
  'user-gamerCard': 'Профиль игрока',
  'user-profile': 'Твоя инфа на портале Вантор',
  '404': '404 - Страница не найдена',
  slug: '404 - Страница не найдена',
}

export function placeholderTitle(name: string): string {
  if (titles[name]) return titles[name]
  if (name.startsWith('games-id')) return 'Игра'
  if (name.startsWith('user-admin')) return 'Панель Модера'
  return 'Вантор'
}
