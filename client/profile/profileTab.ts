// Which tab of the profile page an address opens: only "notifications" selects one (the
// notification settings); any other value leaves the selection as it is.
export const PROFILE_TABS = ['Игровые платформы', 'Уведомления', 'Платежи и подписки', 'Реферальная программа'] as const
export const NOTIFICATIONS_TAB = 1

export function tabForQuery(query: unknown, current: number): number {
  const value = Array.isArray(query) ? query[0] : query
  return value === 'notifications' ? NOTIFICATIONS_TAB : current
}
