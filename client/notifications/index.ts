// What other areas may use from the notifications area: the settings tab the profile page shows,
// and the store with its record type.
export { default as NotificationSettingsTab } from './settings/NotificationSettingsTab.vue'
export { useNotificationsStore, type NotificationRecord } from './store/notifications'
