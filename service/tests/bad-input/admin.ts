// The admin root's reference lists and game editor, called as staff.
import { overlong, type RouteFamily } from './family.js'

export const admin: RouteFamily = {
  name: 'admin',
  account: 'staff',
  bodyRoutes: [
    { method: 'POST', path: () => '/api/admin/igdb-check/', wrongType: { igdbId: '1', gameId: '1' }, missing: { igdbId: '1' }, tooLong: { igdbId: '1'.repeat(21), gameId: 1 } },
    {
      method: 'PATCH',
      path: () => '/api/admin/save-game/',
      wrongType: { igdb_id: 1, title: 'T', cooperative: 'yes', game_id: 1 },
      missing: { igdb_id: 1, game_id: 1 },
      tooLong: { igdb_id: 1, title: 't'.repeat(256), game_id: 1 },
    },
    { method: 'POST', path: () => '/api/admin/delete-game/', wrongType: { game_id: '1' }, missing: {} },
    { method: 'POST', path: () => '/api/admin/game-achievements/', wrongType: { game_id: [1] }, missing: {} },
    { method: 'POST', path: () => '/api/admin/game-combined-achievements/', wrongType: { game_id: true }, missing: {} },
    {
      method: 'POST',
      path: () => '/api/admin/edit-achieve/',
      wrongType: { achievement_id: 1, achievement_kind: 'platform', buggy: 'true' },
      missing: { achievement_id: 1, grind: true },
      tooLong: { achievement_id: 1, achievement_kind: 'platform', description: overlong },
    },
    {
      method: 'POST',
      path: () => '/api/admin/edit-parse/',
      wrongType: { scrapGameId: 1, scrapSTRA: 5 },
      missing: { scrapSTRA: '/games/x' },
      tooLong: { scrapGameId: 1, scrapPSNP: 'u'.repeat(501) },
    },
    {
      method: 'POST',
      path: () => '/api/admin/edit-info/',
      wrongType: { GameId: 1, gameInfoPlaythroughs: 'два' },
      missing: { gameInfoPlaythroughs: 2 },
      tooLong: { GameId: 1, gameInfoPlaythroughDescription: 'd'.repeat(5001) },
    },
    { method: 'POST', path: () => '/api/admin/confirm-game/', wrongType: { GameId: 'one' }, missing: { game_id: 1 } },
  ],
  addresses: [
    ['GET', '/api/admin/genres/?page=0', 400],
    ['GET', '/api/admin/keywords/?page_size=-1', 400],
    ['GET', '/api/admin/themes/?search=' + 's'.repeat(201), 400],
    ['GET', '/api/admin/genres/?is_community=maybe', 400],
    ['GET', '/api/admin/game-platforms/?platform=a&platform=b', 400],
    ['GET', '/api/admin/ecosystem/waits/?slug=' + 's'.repeat(65), 400],
    ['GET', '/api/admin/games/?page=1.5', 400],
    ['POST', '/api/admin/edit-achieve/', 400],
  ],
}
