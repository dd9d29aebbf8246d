// The notification record as the inbox and the socket frame carry it.
export const TYPE_TITLES: Record<string, string> = {
  friend_request_new: 'Заявки в друзья',
  friend_request_accepted: 'Новые друзья',
  chat_unread_reminder: 'Сообщения',
  platform_sync: 'Синхронизация',
  game_reminders: 'Напоминания об играх',
  marketing_news: 'Новости Вантора',
  system: 'Системные',
}

export interface NotificationRow {
  id: number
  type_code: string
  title: string
  body: string
  data: string
  is_read: number
  created_at: string
}

export function notificationRecord(row: NotificationRow) {
  return {
    id: row.id,
    is_read: row.is_read === 1,
    title: row.title,
    body: row.body,
    type_code: row.type_code,
    type_title: TYPE_TITLES[row.type_code] ?? '',
    data: JSON.parse(row.data) as Record<string, unknown>,
    created_at: row.created_at,
  }
}
