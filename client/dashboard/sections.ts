// The start page's four game lists, in the order they are shown.
import { accountEndpoints } from '@/core/api'

export const GAME_SECTIONS = [
  {
    id: 'RecentGames',
    endpoint: accountEndpoints.recentGames,
    title: 'Последние запущенные игры',
    description: 'Быстрый доступ к недавно запущенным играм. Проверь достижения, напиши мнения, поставь статус и др',
  },
  { id: 'PinnedGames', endpoint: accountEndpoints.pinnedGames, title: 'Закреплённые игры', description: 'Быстрый доступ к самым нужным тайтлам' },
  {
    id: 'RateThisGame',
    endpoint: accountEndpoints.addRating,
    title: 'Оцени пройденные игры',
    description: 'если Вантор зафиксировал прохождение игры, ты получаешь возможность выставить игре свой рейтинг',
  },
  {
    id: 'WillPlayLater',
    endpoint: accountEndpoints.willPlayLater,
    title: 'Вернёшься когда-нибудь?',
    description:
      'Эти игры без запуска более двух недель. Пометь в карточке игры будешь ли ты её проходить позже. Мы поставим игру на паузу или же выставим метку «Не вернусь».',
  },
] as const
