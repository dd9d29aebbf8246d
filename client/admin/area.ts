// The admin area: the staff's pages under "/user/admin/". The guard of "/user" sends anyone
// without the staff flag to the dashboard before a page of this area loads.
import { defineArea } from '@/core/areas/area'
import { TAXONOMY_LISTS } from './lists/taxonomies'
import { OPS_PAGES } from './ops/pages'
import { USERS_PAGES } from './users/pages'

const taxonomyPage = () => import('./pages/TaxonomyPage.vue')

export default defineArea({
  name: 'admin',
  pages: {
    ...Object.fromEntries(TAXONOMY_LISTS.map((list) => [list.route, taxonomyPage])),
    'user-admin-game-platforms': () => import('./pages/GamePlatformsPage.vue'),
    'user-admin-ecosystem': () => import('./pages/EcosystemPage.vue'),
    'user-admin-games': () => import('./pages/GamesPage.vue'),
    ...USERS_PAGES,
    ...OPS_PAGES,
  },
})
