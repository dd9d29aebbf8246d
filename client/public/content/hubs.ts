// The placeholder pages of the public sections not open yet: what each will hold.

export interface HubCard {
  title: string
  description: string
  icon?: string
}

export interface HubItem extends HubCard {
  tag?: string
}

export interface HubSection {
  title: string
  description?: string
  badge?: string
  items: HubItem[]
}

export interface HubQuickLink extends HubCard {
  badge?: string
}

export interface HubTimelineEntry {
  title: string
  description: string
  status?: string
}

export interface HubContent {
  title: string
  description?: string
  spotlight?: HubCard[]
  sections?: HubSection[]
  quickLinks?: HubQuickLink[]
  timeline?: HubTimelineEntry[]
}

export const HUB_PAGES: Record<string, HubContent> = {
  news: {
    title: 'Новости',
    description: 'Главные апдейты игр, событий и платформы Вантор — в одном потоке с удобной фильтрацией.',
    spotlight: [
      { title: 'Лента платформы', description: 'Что нового в Ванторе: функции, исправления и планы.', icon: 'fa-bullhorn' },
      { title: 'Игровые релизы', description: 'Выходы игр и крупных обновлений по твоей библиотеке.', icon: 'fa-rocket' },
      { title: 'Социальные хайлайты', description: 'Заметные события сообществ и достижения друзей.', icon: 'fa-star' },
    ],
    sections: [
      {
        title: 'Рубрики',
        description: 'Новости разложены по темам, чтобы читать только нужное.',
        items: [
          { title: 'Журнал обновлений', description: 'Изменения платформы с датами и подробностями.', icon: 'fa-clipboard-list' },
          { title: 'Игровая индустрия', description: 'Анонсы, релизы и события издателей.', icon: 'fa-industry' },
          { title: 'Комьюнити и киберспорт', description: 'Турниры, рекорды и жизнь сообществ.', icon: 'fa-people-group' },
        ],
      },
      {
        title: 'В разработке',
        badge: 'roadmap',
        items: [
          { title: 'Персональная подборка', description: 'Лента, собранная по играм из твоей библиотеки.', icon: 'fa-wand-magic-sparkles', tag: 'в работе' },
          { title: 'Еженедельный дайджест', description: 'Главное за неделю одним письмом или уведомлением.', icon: 'fa-envelope-open-text', tag: 'скоро' },
        ],
      },
    ],
    quickLinks: [
      { title: 'Открыть свежие обновления', description: 'Последние изменения платформы.', icon: 'fa-bolt' },
      { title: 'Подписаться на уведомления', description: 'Узнавай о новостях первым.', icon: 'fa-bell', badge: 'советуем' },
      { title: 'Предложить новость', description: 'Поделись находкой с командой.', icon: 'fa-paper-plane' },
    ],
    timeline: [
      { title: 'Видеоформат', description: 'Короткие видеообзоры новостей недели.', status: 'исследуем' },
      { title: 'История обновлений игр', description: 'Патчи и изменения по каждой игре.', status: 'план' },
    ],
  },
  guides: {
    title: 'Помощь и прохождение',
    description: 'Гайды, дорожные карты и лайфхаки от команды Вантора и сообщества — всё, чтобы проходить любимые игры комфортнее.',
    spotlight: [
      { title: 'Дорожные карты', description: 'Порядок прохождения к платине без лишних повторов.', icon: 'fa-map-location-dot' },
      { title: 'Гайды по достижениям', description: 'Как получить каждое достижение, шаг за шагом.', icon: 'fa-trophy' },
      { title: 'Лайфхаки', description: 'Короткие советы, которые экономят часы.', icon: 'fa-lightbulb' },
    ],
    sections: [
      {
        title: 'Форматы',
        description: 'Помощь в том виде, в котором удобно именно тебе.',
        items: [
          { title: 'Пошаговые гайды', description: 'Подробные тексты с картинками.', icon: 'fa-list-ol' },
          { title: 'Карты', description: 'Коллекционные предметы и секреты на карте.', icon: 'fa-map' },
          { title: 'Вопросы и ответы', description: 'Спроси сообщество о сложном месте.', icon: 'fa-circle-question' },
        ],
      },
      {
        title: 'В разработке',
        badge: 'roadmap',
        items: [
          { title: 'Гайды в трекере', description: 'Советы прямо рядом с достижением в прогрессе.', icon: 'fa-link', tag: 'в работе' },
          { title: 'Проверка сообществом', description: 'Оценки и правки гайдов от игроков.', icon: 'fa-user-check', tag: 'скоро' },
        ],
      },
    ],
    quickLinks: [
      { title: 'Найти гайд по игре', description: 'Поиск по названию игры.', icon: 'fa-magnifying-glass' },
      { title: 'Написать свой гайд', description: 'Поделись опытом прохождения.', icon: 'fa-pen', badge: 'новое' },
      { title: 'Спросить совета', description: 'Задай вопрос сообществу.', icon: 'fa-comments' },
    ],
    timeline: [
      { title: 'Видеогайды', description: 'Короткие ролики к сложным моментам.', status: 'исследуем' },
      { title: 'Офлайн-режим', description: 'Гайды, доступные без сети.', status: 'план' },
    ],
  },
  players: {
    title: 'Игроки',
    description: 'Следите за прогрессом друзей, ищите напарников и отслеживайте собственные достижения в одном месте.',
    spotlight: [
      { title: 'Прогресс друзей', description: 'Во что играют друзья и что они уже прошли.', icon: 'fa-user-group' },
      { title: 'Рейтинги', description: 'Таблицы по достижениям и платинам.', icon: 'fa-ranking-star' },
      { title: 'Карточки геймеров', description: 'Публичные профили игроков Вантора.', icon: 'fa-id-card' },
    ],
    sections: [
      {
        title: 'Кого найти',
        description: 'Игроки, с которыми интересно.',
        items: [
          { title: 'Похожие по вкусу', description: 'Игроки с теми же любимыми играми.', icon: 'fa-heart' },
          { title: 'Рядом по уровню', description: 'Соперники твоего уровня.', icon: 'fa-scale-balanced' },
          { title: 'Опытные помощники', description: 'Те, кто уже прошёл твою игру.', icon: 'fa-hands-holding' },
        ],
      },
      {
        title: 'В разработке',
        badge: 'roadmap',
        items: [
          { title: 'Сравнение профилей', description: 'Две библиотеки рядом, общие игры и различия.', icon: 'fa-code-compare', tag: 'в работе' },
          { title: 'Подписки на игроков', description: 'Новости об успехах тех, за кем следишь.', icon: 'fa-eye', tag: 'скоро' },
        ],
      },
    ],
    quickLinks: [
      { title: 'Найти игрока по нику', description: 'Открой чужую карточку геймера.', icon: 'fa-magnifying-glass' },
      { title: 'Пригласить друга', description: 'Позови друга по своей ссылке.', icon: 'fa-user-plus', badge: 'бонус' },
      { title: 'Настроить приватность', description: 'Реши, что видят другие.', icon: 'fa-user-shield' },
    ],
    timeline: [
      { title: 'Общие цели', description: 'Проходите игры вместе с друзьями.', status: 'исследуем' },
      { title: 'Сезонные рейтинги', description: 'Таблицы, которые обнуляются каждый сезон.', status: 'план' },
    ],
  },
  activities: {
    title: 'Активности',
    description: 'Собирайте события, сезонные испытания и персональные планы — всё, что помогает оставаться в игровом тонусе.',
    spotlight: [
      { title: 'Испытания недели', description: 'Небольшие цели на каждую неделю.', icon: 'fa-flag-checkered' },
      { title: 'Сезонные события', description: 'Тематические марафоны к праздникам и релизам.', icon: 'fa-snowflake' },
      { title: 'Личные планы', description: 'Свои цели на месяц и на год.', icon: 'fa-bullseye' },
    ],
    sections: [
      {
        title: 'Что можно делать',
        description: 'Активности на любой вкус и темп.',
        items: [
          { title: 'Марафоны', description: 'Пройди серию игр за ограниченное время.', icon: 'fa-person-running' },
          { title: 'Челленджи', description: 'Особые условия для знакомых игр.', icon: 'fa-fire' },
          { title: 'Совместные цели', description: 'Сообщество вместе идёт к большой цифре.', icon: 'fa-people-carry-box' },
        ],
      },
      {
        title: 'В разработке',
        badge: 'roadmap',
        items: [
          { title: 'Награды в профиль', description: 'Значки за завершённые активности.', icon: 'fa-medal', tag: 'в работе' },
          { title: 'Календарь событий', description: 'Все активности на одной шкале.', icon: 'fa-calendar', tag: 'скоро' },
        ],
      },
    ],
    quickLinks: [
      { title: 'Текущие испытания', description: 'Что идёт прямо сейчас.', icon: 'fa-hourglass-half' },
      { title: 'Создать личную цель', description: 'План на месяц в два клика.', icon: 'fa-plus', badge: 'просто' },
      { title: 'Архив событий', description: 'Прошедшие марафоны и итоги.', icon: 'fa-box-archive' },
    ],
    timeline: [
      { title: 'Командные активности', description: 'Испытания для групп друзей.', status: 'исследуем' },
      { title: 'Активности от сообществ', description: 'Клубы смогут запускать свои события.', status: 'план' },
    ],
  },
  communities: {
    title: 'Сообщества',
    description: 'Находите тематические клубы, присоединяйтесь к событиям и создавайте собственные пространства для обсуждений.',
    spotlight: [
      { title: 'Клубы по играм', description: 'Места для фанатов одной игры или серии.', icon: 'fa-gamepad' },
      { title: 'Клубы по интересам', description: 'Жанры, платформы, стиль игры.', icon: 'fa-masks-theater' },
      { title: 'События клубов', description: 'Встречи, турниры и совместные прохождения.', icon: 'fa-calendar-check' },
    ],
    sections: [
      {
        title: 'Внутри клуба',
        description: 'Всё, что нужно живому сообществу.',
        items: [
          { title: 'Обсуждения', description: 'Темы и ветки по интересам клуба.', icon: 'fa-comments' },
          { title: 'Подборки', description: 'Списки игр, собранные участниками.', icon: 'fa-list' },
          { title: 'Модерация', description: 'Правила и модераторы от самого клуба.', icon: 'fa-gavel' },
        ],
      },
      {
        title: 'В разработке',
        badge: 'roadmap',
        items: [
          { title: 'Создание клубов', description: 'Собственное пространство за пару минут.', icon: 'fa-circle-plus', tag: 'в работе' },
          { title: 'Роли участников', description: 'Гибкие права для активных участников.', icon: 'fa-user-tag', tag: 'скоро' },
        ],
      },
    ],
    quickLinks: [
      { title: 'Найти клуб', description: 'Поиск по играм и интересам.', icon: 'fa-magnifying-glass' },
      { title: 'Предложить клуб', description: 'Расскажи, какого сообщества не хватает.', icon: 'fa-lightbulb', badge: 'ждём идеи' },
      { title: 'Правила сообществ', description: 'Как мы общаемся в Ванторе.', icon: 'fa-scroll' },
    ],
    timeline: [
      { title: 'Голосования в клубах', description: 'Решения, которые принимают участники.', status: 'исследуем' },
      { title: 'Партнёрские клубы', description: 'Сообщества авторов и команд.', status: 'план' },
    ],
  },
  'team-search': {
    title: 'Ищем тиммейта',
    description: 'Подбирайте напарников для кооперативных игр, рейтинговых матчей и долгих кампаний с учётом вашего расписания.',
    spotlight: [
      { title: 'Объявления', description: 'Напиши, во что и когда хочешь играть.', icon: 'fa-bullhorn' },
      { title: 'Подбор по времени', description: 'Напарники, свободные тогда же, когда и ты.', icon: 'fa-clock' },
      { title: 'Отзывы', description: 'Репутация напарника до первой игры.', icon: 'fa-thumbs-up' },
    ],
    sections: [
      {
        title: 'Для каких игр',
        description: 'Любой формат совместной игры.',
        items: [
          { title: 'Кооператив', description: 'Кампании и сюжетные игры вдвоём и больше.', icon: 'fa-handshake' },
          { title: 'Рейтинговые матчи', description: 'Команда для подъёма рейтинга.', icon: 'fa-ranking-star' },
          { title: 'Рейды и данжи', description: 'Сбор группы под конкретную задачу.', icon: 'fa-dragon' },
        ],
      },
      {
        title: 'В разработке',
        badge: 'roadmap',
        items: [
          { title: 'Умный подбор', description: 'Совпадение по играм, уровню и времени.', icon: 'fa-wand-magic-sparkles', tag: 'в работе' },
          { title: 'Постоянные составы', description: 'Команды с общей историей игр.', icon: 'fa-people-group', tag: 'скоро' },
        ],
      },
    ],
    quickLinks: [
      { title: 'Разместить объявление', description: 'Найди напарника на вечер.', icon: 'fa-plus' },
      { title: 'Указать расписание', description: 'Когда тебе удобно играть.', icon: 'fa-calendar-days', badge: 'важно' },
      { title: 'Правила поиска', description: 'Как играть честно и дружно.', icon: 'fa-scroll' },
    ],
    timeline: [
      { title: 'Голосовые комнаты', description: 'Связь прямо из объявления.', status: 'исследуем' },
      { title: 'Турниры для команд', description: 'Соревнования для постоянных составов.', status: 'план' },
    ],
  },
  communication: {
    title: 'Общение',
    description: 'Единая точка входа в личные сообщения, групповые чаты и обсуждения, чтобы всегда быть на связи с командой.',
    spotlight: [
      { title: 'Личные сообщения', description: 'Переписка с друзьями в одном окне.', icon: 'fa-envelope' },
      { title: 'Групповые чаты', description: 'Беседы для команды и друзей.', icon: 'fa-comments' },
      { title: 'Обсуждения', description: 'Темы по играм и событиям.', icon: 'fa-message' },
    ],
    sections: [
      {
        title: 'Возможности',
        description: 'Всё для удобного общения геймеров.',
        items: [
          { title: 'Ссылки на игры', description: 'Карточки игр прямо в сообщениях.', icon: 'fa-link' },
          { title: 'Скриншоты', description: 'Делись кадрами из игр.', icon: 'fa-image' },
          { title: 'Уведомления', description: 'Не пропусти важное сообщение.', icon: 'fa-bell' },
        ],
      },
      {
        title: 'В разработке',
        badge: 'roadmap',
        items: [
          { title: 'Каналы клубов', description: 'Общие ленты для сообществ.', icon: 'fa-hashtag', tag: 'в работе' },
          { title: 'Реакции и опросы', description: 'Быстрые ответы без лишних слов.', icon: 'fa-square-poll-vertical', tag: 'скоро' },
        ],
      },
    ],
    quickLinks: [
      { title: 'Открыть сообщения', description: 'Твои диалоги и беседы.', icon: 'fa-inbox' },
      { title: 'Создать беседу', description: 'Собери друзей в один чат.', icon: 'fa-user-group', badge: 'удобно' },
      { title: 'Настроить уведомления', description: 'Что и когда тебе присылать.', icon: 'fa-sliders' },
    ],
    timeline: [
      { title: 'Голосовые сообщения', description: 'Когда печатать некогда.', status: 'исследуем' },
      { title: 'Общие списки игр', description: 'Планы на совместные игры в чате.', status: 'план' },
    ],
  },
  'genres-themes': {
    title: 'Жанры и темы',
    description: 'Собираем подборки по любимым жанрам, настроению и историческим эпохам — легче ориентироваться и находить новые впечатления.',
    spotlight: [
      { title: 'Жанры', description: 'От метроидваний до градостроительных симуляторов.', icon: 'fa-shapes' },
      { title: 'Настроение', description: 'Уютные, мрачные, весёлые — под вечер и компанию.', icon: 'fa-face-smile' },
      { title: 'Эпохи и сеттинги', description: 'Античность, киберпанк, дикий запад и не только.', icon: 'fa-landmark' },
    ],
    sections: [
      {
        title: 'Подборки',
        description: 'Списки игр, которые легко листать.',
        items: [
          { title: 'Классика жанра', description: 'Игры, с которых всё началось.', icon: 'fa-crown' },
          { title: 'Скрытые жемчужины', description: 'Недооценённые игры с высокой оценкой игроков.', icon: 'fa-gem' },
          { title: 'Новое в жанре', description: 'Свежие релизы по любимым темам.', icon: 'fa-seedling' },
        ],
      },
      {
        title: 'В разработке',
        badge: 'roadmap',
        items: [
          { title: 'Подборки сообщества', description: 'Игроки собирают свои списки.', icon: 'fa-users', tag: 'в работе' },
          { title: 'Рекомендации по библиотеке', description: 'Что попробовать после любимых игр.', icon: 'fa-wand-magic-sparkles', tag: 'скоро' },
        ],
      },
    ],
    quickLinks: [
      { title: 'Все жанры', description: 'Полный список жанров каталога.', icon: 'fa-list' },
      { title: 'Случайная подборка', description: 'Доверься случаю.', icon: 'fa-shuffle', badge: 'попробуй' },
      { title: 'Предложить тему', description: 'Какой подборки не хватает?', icon: 'fa-lightbulb' },
    ],
    timeline: [
      { title: 'Карта жанров', description: 'Как жанры связаны между собой.', status: 'исследуем' },
      { title: 'Подборки по эпохам', description: 'Игры на шкале истории.', status: 'план' },
    ],
  },
}
