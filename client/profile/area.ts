// The profile area: the account's data on the service, with the linking of gaming platforms.
import { defineArea } from '@/core/areas/area'

export default defineArea({
  name: 'profile',
  pages: { 'user-profile': () => import('./pages/ProfilePage.vue') },
})
