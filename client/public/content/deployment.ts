// What a deployment supplies for the public pages: the sister projects of the showcase, the
// mobile app's store pages and the operator's legal line. Everything here is neutral placeholder
// content; a deployment replaces this one file. The project slugs are the wait lists the service
// keeps (and the admin area lists), so they must stay the same set there and here.

export type ProjectStatus = 'live' | 'beta' | 'soon' | 'wip' | 'invite'

export interface ShowcaseProject {
  /** The wait list's key; the closing invitation card has none. */
  slug?: string
  title: string
  logo?: string
  icon?: string
  status: ProjectStatus
  text: string
  cta?: string
  ctaHref?: string
  action?: 'support'
  forceAccent?: string
}

export const SHOWCASE: readonly ShowcaseProject[] = [
  {
    slug: 'arena',
    title: 'Арена',
    logo: '/img/logo-vantor-noback.png',
    status: 'live',
    text: 'Площадка для дружеских матчей и рейтинговых вызовов: создай лобби, позови друзей и сравни результаты.',
    cta: 'Открыть',
    ctaHref: 'https://arena.vantor.example/',
  },
  {
    slug: 'guides',
    title: 'Гайды',
    icon: 'fa-book-open',
    status: 'beta',
    text: 'Пошаговые прохождения и дорожные карты достижений, которые пишут и проверяют сами игроки.',
  },
  {
    slug: 'clips',
    title: 'Клипы',
    icon: 'fa-film',
    status: 'beta',
    text: 'Короткие видео лучших моментов: загрузи, подпиши игру и поделись с друзьями в один клик.',
  },
  {
    slug: 'teams',
    title: 'Команды',
    icon: 'fa-people-group',
    status: 'soon',
    text: 'Постоянные составы для кооператива и турниров с общим расписанием и историей игр.',
  },
  {
    slug: 'tourneys',
    title: 'Турниры',
    icon: 'fa-trophy',
    status: 'soon',
    text: 'Любительские турниры по сетке и по очкам с понятными правилами и честной таблицей.',
  },
  {
    slug: 'market',
    title: 'Обменник',
    icon: 'fa-right-left',
    status: 'wip',
    text: 'Обмен коллекционными предметами и внутриигровыми наградами между игроками сообщества.',
  },
  {
    slug: 'radio',
    title: 'Радио',
    icon: 'fa-tower-broadcast',
    status: 'wip',
    text: 'Музыка из игр и разговорные эфиры о новинках, чтобы было что включить во время гринда.',
  },
  {
    slug: 'wiki',
    title: 'Вики',
    icon: 'fa-book-atlas',
    status: 'wip',
    text: 'Открытая энциклопедия миров, персонажей и механик, которую пополняет сообщество.',
  },
  {
    slug: 'lab',
    title: 'Лаборатория',
    icon: 'fa-flask',
    status: 'wip',
    text: 'Экспериментальные функции раньше всех: пробуй, голосуй и помогай решить, что войдёт в Хаб.',
  },
  {
    title: 'Другие проекты',
    icon: 'fa-handshake',
    status: 'invite',
    text: 'Делаешь проект для геймеров и хочешь стать частью Вантора? Напиши нам — обсудим.',
    action: 'support',
    forceAccent: '#ffb066',
  },
]

/** The mobile app's pages in the stores; both not open yet. */
export const STORE_PAGES = {
  rustore: 'https://store.example/apps/vantor',
  googlePlay: 'https://play.example/store/apps/vantor',
} as const

export const OPERATOR = {
  legalName: 'ООО «Пример Хаб»',
  registration: 'ОГРН 0000000000000',
} as const
