// The start page of a signed-in user: connection warnings, friend requests and quick game lists.
import { defineArea } from '@/core/areas/area'

export default defineArea({
  name: 'dashboard',
  pages: { 'user-dashboard': () => import('./pages/DashboardPage.vue') },
})
