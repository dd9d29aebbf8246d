// The progress area: the player's own sections of a game page ("Мой прогресс", "Мои заметки")
// and the achievement pages (the list of a game and one achievement with its discussion), all in
// the game frame of the games area.
import { defineArea } from '@/core/areas/area'
import { prefetchOnArrival } from './api/listPrefetch'

export default defineArea({
  name: 'progress',
  pages: {
    'games-id-my-progress': () => import('./pages/ProgressPage.vue'),
    'games-id-my-notes': () => import('./pages/NotesPage.vue'),
    'games-id-achivements-slug': () => import('./pages/AchievementsPage.vue'),
    'games-id-achivements-view-achievementId': () => import('./pages/AchievementPage.vue'),
  },
  // The list of a long game is one large answer: it loads while the page's code does.
  prefetch: { 'games-id-achivements-slug': prefetchOnArrival },
  warm: ['games-id-achivements-slug', 'games-id-my-progress'],
})
