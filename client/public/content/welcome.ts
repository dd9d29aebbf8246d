// The landing page's fixed texts: the two card stacks, the ideas and the ways to support.

export interface StackCard {
  title: string
  icon: string
  description: string
  items: { description: string }[]
}

const points = (...list: string[]) => list.map((description) => ({ description }))

export const PERSONAL_CARDS: StackCard[] = [
  {
    title: 'Игровая история',
    icon: 'fa-clock-rotate-left',
    description: 'Все твои игры со всех платформ в одной библиотеке.',
    items: points('Steam, PlayStation и Xbox вместе', 'Часы, даты и платформы каждой игры', 'Статусы: играю, пройдено, на паузе'),
  },
  {
    title: 'Отслеживание прохождения',
    icon: 'fa-list-check',
    description: 'Видно, где ты остановился и что осталось.',
    items: points('Прогресс по каждой игре', 'Планы на будущие прохождения', 'Достижения и платина', 'Напоминания о брошенных играх'),
  },
  {
    title: 'Помощь в прохождении',
    icon: 'fa-compass',
    description: 'Подсказки там, где они нужны, и без спойлеров.',
    items: points('Советы к сложным достижениям', 'Пропускаемые моменты заранее', 'Отметки о сложности и времени'),
  },
  {
    title: 'Твои мысли и мнение',
    icon: 'fa-pen-to-square',
    description: 'Оценки и заметки остаются с тобой.',
    items: points('Личная оценка каждой игры', 'Заметки по ходу прохождения', 'Отзывы, которые видят друзья'),
  },
  {
    title: 'Твоя карточка геймера',
    icon: 'fa-id-card',
    description: 'Собери свой игровой профиль и покажи его миру.',
    items: points('Уровни платформ и общий уровень', 'Любимые игры и жанры', 'Публичная страница по нику', 'Статистика за год'),
  },
]

export const PUBLIC_CARDS: StackCard[] = [
  {
    title: 'Тематические сообщества',
    icon: 'fa-people-group',
    description: 'Клубы по играм, жанрам и интересам.',
    items: points('Обсуждения и подборки', 'События сообщества', 'Свои правила и модераторы'),
  },
  {
    title: 'Контентная среда',
    icon: 'fa-newspaper',
    description: 'Новости, статьи и видео от игроков и команды.',
    items: points('Лента по твоим играм', 'Авторские колонки', 'Обзоры и разборы', 'Без кликбейта'),
  },
  {
    title: 'Помощь в прохождении и глубокое исследование',
    icon: 'fa-magnifying-glass',
    description: 'Гайды и исследования механик вместе с сообществом.',
    items: points('Гайды по достижениям', 'Карты и маршруты', 'Разборы механик'),
  },
  {
    title: 'Активности',
    icon: 'fa-calendar-days',
    description: 'Испытания, марафоны и сезонные события.',
    items: points('Еженедельные челленджи', 'Совместные марафоны', 'Награды в профиль'),
  },
  {
    title: 'Кооператив',
    icon: 'fa-handshake',
    description: 'Найди напарников под свою игру и своё время.',
    items: points('Поиск тиммейтов', 'Расписание игр', 'Отзывы о напарниках', 'Постоянные составы'),
  },
]

export interface IdeaCard {
  title: string
  icon: string
  text: string
}

export const IDEAS: IdeaCard[] = [
  { title: 'От геймеров — геймерам', icon: 'fa-gamepad', text: 'Мы сами играем каждый день и делаем то, чем хотим пользоваться сами.' },
  { title: 'Бесплатно по манифесту', icon: 'fa-gift', text: 'Всё основное остаётся бесплатным; подписка — это поддержка, а не пропуск.' },
  { title: 'Только настоящие игры', icon: 'fa-shield-halved', text: 'Никаких накруток и купленных достижений: ценится то, что пройдено на самом деле.' },
  { title: 'Активные сообщества', icon: 'fa-comments', text: 'Живые клубы и обсуждения вместо пустых форумов и рекламы.' },
  { title: 'Растим тебя как Геймера', icon: 'fa-seedling', text: 'Цели, статистика и советы, которые помогают играть больше и лучше.' },
]

export type SupportTarget = { kind: 'route'; to: string } | { kind: 'info'; path: string } | { kind: 'support' } | { kind: 'signIn' }

export interface SupportCard {
  title: string
  icon: string
  text: string
  button: string
  target: SupportTarget
}

export const SUPPORT_CARDS: SupportCard[] = [
  {
    title: 'Подписка или донат',
    icon: 'fa-heart',
    text: 'Подписка открывает приятные бонусы, а донат помогает платить за серверы.',
    button: 'Поддержать',
    target: { kind: 'route', to: '/subscription' },
  },
  {
    title: 'Система приглашений',
    icon: 'fa-user-plus',
    text: 'Зови друзей по своей ссылке — и вам обоим будет чем похвастаться.',
    button: 'Условия',
    target: { kind: 'info', path: '/hub/legal/referal' },
  },
  {
    title: 'Идея или баг',
    icon: 'fa-lightbulb',
    text: 'Нашёл ошибку или придумал, как сделать лучше? Мы читаем каждое сообщение.',
    button: 'Написать',
    target: { kind: 'support' },
  },
  {
    title: 'Просто играй',
    icon: 'fa-play',
    text: 'Заходи, собирай библиотеку и рассказывай о Ванторе друзьям.',
    button: 'Поехали',
    target: { kind: 'signIn' },
  },
]

/** The download row: the store pages first, then the files on the public web site. */
export const DOWNLOAD_FILES = [
  { label: 'APK', icon: 'fa-android', brand: true, path: '/releases/mobile/vantor-latest.apk' },
  { label: 'Windows', icon: 'fa-windows', brand: true, path: '/releases/desktop/vantor-latest-x64-setup.exe' },
  { label: 'Linux', icon: 'fa-linux', brand: true, path: '/releases/desktop/vantor-latest-amd64.deb' },
  { label: 'Mac M1+', icon: 'fa-apple', brand: true, path: '/releases/desktop/vantor-latest-aarch64.dmg' },
  { label: 'Mac Intel', icon: 'fa-apple', brand: true, path: '/releases/desktop/vantor-latest-x64.dmg' },
] as const

export const STATUS_LABELS = {
  live: 'Уже доступно',
  beta: 'Идёт бета-тест',
  soon: 'Скоро выход',
  wip: 'В разработке',
  invite: 'Приглашаем',
} as const
