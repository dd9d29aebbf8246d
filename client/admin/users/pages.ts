// The players' and moderation pages by route name, for the admin area's entry module.

export const USERS_PAGES = {
  'user-admin-users': () => import('./pages/UsersPage.vue'),
  'user-admin-users-id': () => import('./pages/UserPage.vue'),
  'user-admin-friendships': () => import('./pages/FriendshipsPage.vue'),
  'user-admin-comments': () => import('./pages/CommentsPage.vue'),
  'user-admin-chat': () => import('./pages/ChatsPage.vue'),
  'user-admin-chat-id': () => import('./pages/ChatPage.vue'),
  'user-admin-achievements': () => import('./pages/AchievementsListPage.vue'),
}
