// The kinds of notification the service sends, with the delivery a new user gets for each. A kind
// the user may not switch off keeps its enabled channels on whatever a client sends.
export const CHANNELS = ['in_app', 'push_pwa', 'push_android', 'push_desktop', 'email', 'telegram'] as const
export type Channel = (typeof CHANNELS)[number]
export const DIGEST_MODES = ['instant', 'daily', 'weekly'] as const
export type DigestMode = (typeof DIGEST_MODES)[number]

export interface NotificationKind {
  code: string
  title: string
  description: string
  category: string
  priority: string
  allow_user_disable: boolean
  /** Whether the kind may come as a daily or weekly digest instead of one by one. */
  digest: boolean
  defaults: Record<Channel, boolean>
}

const everywhere = { in_app: true, push_pwa: true, push_android: true, push_desktop: true, email: false, telegram: false }
const quiet = { in_app: true, push_pwa: false, push_android: false, push_desktop: false, email: false, telegram: false }

export const KINDS: readonly NotificationKind[] = [
  {
    code: 'friend_request_new',
    title: 'Заявки в друзья',
    description: 'Кто-то хочет добавить тебя в друзья.',
    category: 'social',
    priority: 'normal',
    allow_user_disable: true,
    digest: false,
    defaults: everywhere,
  },
  {
    code: 'friend_request_accepted',
    title: 'Новые друзья',
    description: 'Твою заявку в друзья приняли.',
    category: 'social',
    priority: 'normal',
    allow_user_disable: true,
    digest: false,
    defaults: everywhere,
  },
  {
    code: 'chat_unread_reminder',
    title: 'Непрочитанные сообщения',
    description: 'Напоминание, когда тебе написали, а ты не в сети.',
    category: 'social',
    priority: 'normal',
    allow_user_disable: true,
    digest: false,
    defaults: everywhere,
  },
  {
    code: 'platform_sync',
    title: 'Синхронизация платформ',
    description: 'Библиотека обновилась или аккаунт платформы требует внимания.',
    category: 'library',
    priority: 'low',
    allow_user_disable: true,
    digest: false,
    defaults: quiet,
  },
  {
    code: 'game_reminders',
    title: 'Напоминания об играх',
    description: 'Планы, которые ты себе поставил, и игры, к которым давно не возвращался.',
    category: 'library',
    priority: 'low',
    allow_user_disable: true,
    digest: true,
    defaults: quiet,
  },
  {
    code: 'marketing_news',
    title: 'Новости Вантора',
    description: 'Новые возможности Хаба и специальные предложения.',
    category: 'news',
    priority: 'low',
    allow_user_disable: true,
    digest: true,
    defaults: quiet,
  },
  {
    code: 'system',
    title: 'Системные',
    description: 'Безопасность аккаунта, оплата и важные изменения сервиса.',
    category: 'system',
    priority: 'high',
    allow_user_disable: false,
    digest: false,
    defaults: quiet,
  },
]

export const KIND_BY_CODE: ReadonlyMap<string, NotificationKind> = new Map(KINDS.map((k) => [k.code, k]))
