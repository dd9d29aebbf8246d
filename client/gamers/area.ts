// The gamers area: the own gamer card and every player's public page.
import { defineArea } from '@/core/areas/area'

export default defineArea({
  name: 'gamers',
  pages: {
    'user-gamerCard': () => import('./pages/GamerCardPage.vue'),
    'gamers-nickname': () => import('./pages/GamerPage.vue'),
  },
})
