// The games area: the catalogue, every section of a game page, the game menu that replaces the
// main menu on game pages, and the global search box at the top of the navigation bar.
import { defineArea } from '@/core/areas/area'
import { gameMenu, isGamePath } from './frame/gameMenu'
import { gamePagePrefetch } from './frame/gamePrefetch'
import { gamePages } from './routes'
import { watchInstalledSteamApps } from './steam/installedSteamApps'

export default defineArea({
  name: 'games',
  pages: gamePages,
  prefetch: gamePagePrefetch,
  // Every section of the game frame is one page: the game a player opens from the library.
  warm: ['games-id'],
  // In the desktop shell, which Steam games the player can start from a game page. Not waited
  // for: the first screen never waits on the shell.
  startup: () => {
    void watchInstalledSteamApps()
  },
  slots: {
    headerSearch: () => import('./search/GlobalSearch.vue'),
  },
  menu: {
    entries: [{ group: 'public', order: 10, title: 'Игры', path: '/games', icon: 'fa-gamepad' }],
    context: {
      matches: isGamePath,
      groups: gameMenu,
      switchLabels: { toMain: 'Показать главное меню', back: 'Показать меню игры' },
    },
  },
})
