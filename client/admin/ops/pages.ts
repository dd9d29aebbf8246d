// The operations and money pages by route name, for the admin area's entry module.

export const OPS_PAGES = {
  'user-admin-dashboard': () => import('./pages/DashboardPage.vue'),
  'user-admin-parsing': () => import('./pages/ParsingPage.vue'),
  'user-admin-parsing-source': () => import('./pages/ParsingSourcePage.vue'),
  'user-admin-cron': () => import('./pages/CronPage.vue'),
  'user-admin-tokens': () => import('./pages/TokensPage.vue'),
  'user-admin-vantor-config': () => import('./pages/VantorConfigPage.vue'),
  'user-admin-notifications-test': () => import('./pages/NotificationsTestPage.vue'),
  'user-admin-payments': () => import('./pages/PaymentsPage.vue'),
  'user-admin-subscriptions': () => import('./pages/SubscriptionsPage.vue'),
  'user-admin-subscription-types': () => import('./pages/SubscriptionTypesPage.vue'),
  'user-admin-affiliates': () => import('./pages/AffiliatesPage.vue'),
}
