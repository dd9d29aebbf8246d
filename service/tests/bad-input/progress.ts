// Play progress, notes and the achievement discussion.
import { overlong, type RouteFamily } from './family.js'

const LONG_GAME_ID = 900_001
const someComment = ({ db }: { db: import('better-sqlite3').Database }) =>
  (db.prepare('SELECT id FROM achievement_comments WHERE parent_id IS NULL LIMIT 1').get() as { id: number }).id
const someAchievement = ({ db }: { db: import('better-sqlite3').Database }) =>
  (db.prepare('SELECT achievement_id AS id FROM achievement_comments LIMIT 1').get() as { id: number }).id

export const progress: RouteFamily = {
  name: 'progress',
  bodyRoutes: [
    {
      method: 'POST',
      path: () => '/api/account/game-details/',
      wrongType: { game_id: LONG_GAME_ID, game_favorite: 'yes' },
      missing: { rating: 'rating_ok' },
      tooLong: { game_id: LONG_GAME_ID, rating_description: overlong },
    },
    { method: 'POST', path: () => '/api/account/game-history/', wrongType: { game_id: '1' }, missing: {} },
    { method: 'POST', path: () => '/api/account/game-achievements/', wrongType: { game_id: [1] }, missing: {} },
    { method: 'POST', path: () => '/api/account/all-notes/', wrongType: { game_id: true }, missing: {} },
    {
      method: 'POST',
      path: () => '/api/account/create-note/',
      wrongType: { notes: 5, note_type: 'plus', game: LONG_GAME_ID },
      missing: { notes: 'x', game: LONG_GAME_ID },
      tooLong: { title: 't'.repeat(256), notes: 'x', note_type: 'plus', game: LONG_GAME_ID },
    },
    {
      method: 'POST',
      path: (ctx) => `/api/game/public/achievement/${someAchievement(ctx)}/comments/`,
      wrongType: { content: ['x'] },
      missing: { link_url: 'https://example.org' },
      tooLong: { content: 'x', link_url: 'https://example.org', link_title: 't'.repeat(256) },
    },
    {
      method: 'POST',
      path: (ctx) => `/api/game/public/achievement/comment/${someComment(ctx)}/reply/`,
      wrongType: { content: 1 },
      missing: {},
      tooLong: { content: overlong },
    },
    {
      method: 'POST',
      path: (ctx) => `/api/game/public/achievement/comment/${someComment(ctx)}/type-vote/`,
      wrongType: { comment_type: 'advice', vote_choice: true },
      missing: { comment_type: 'advice' },
    },
  ],
  addresses: [
    ['DELETE', '/api/account/delete-note/abc/', 404],
    ['DELETE', '/api/account/delete-note/-1/', 404],
    ['GET', '/api/game/public/achievement/abc/', 404],
    ['GET', '/api/game/public/achievement/1/comments/?limit=0', 400],
    ['GET', '/api/game/public/achievement/1/comments/?comment_type=praise', 400],
    ['GET', '/api/game/public/achievement/1/comments/?limit=1&limit=2', 400],
    ['DELETE', (ctx) => `/api/game/public/achievement/comment/${someComment(ctx)}/type-vote/`, 400],
    ['DELETE', '/api/game/public/achievement/comment/x1/', 404],
  ],
}
