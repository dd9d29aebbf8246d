// The library area: the personal game library page, its filter button in the mobile bottom bar,
// and the menu entries of the player's own pages.
import { defineArea } from '@/core/areas/area'
import { filtersVisible, toggleFilters } from './filterPanel'
// The stores register themselves with the end of the session when they load, so a sign-out
// empties them even when the library was not opened since the client started.
import './stores'

export const LIBRARY_PATH = '/user/library'

export default defineArea({
  name: 'library',
  pages: {
    'user-library': () => import('./pages/LibraryPage.vue'),
  },
  warm: ['user-library'],
  menu: {
    entries: [
      { group: 'corner', order: 20, title: 'Библиотека игр', path: LIBRARY_PATH, icon: 'fa-layer-group' },
      { group: 'corner', order: 60, title: 'Профиль игрока', path: '/user/gamerCard', icon: 'fa-id-card' },
      { group: 'corner', order: 70, title: 'Данные аккаунта', path: '/user/profile', icon: 'fa-user-gear' },
    ],
  },
  bottomBar: [
    {
      id: 'library-filters',
      icon: 'fa-sliders',
      label: 'Фильтры',
      shownOn: (path) => path === LIBRARY_PATH || path === `${LIBRARY_PATH}/`,
      pressed: () => filtersVisible.value,
      toggle: toggleFilters,
    },
  ],
})
