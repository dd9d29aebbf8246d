// Staff's look into the players: the user list and one user's reads, friendships, comments on
// achievements, chat threads and the catalogue's achievements. All read-only.
import type { RoutePlugin } from '../app.js'
import { HttpError, TEXT } from '../http/errors.js'
import { id, object } from '../http/schemas.js'
import { listQuery, switchFilter, type ListQuery } from './paging.js'
import {
  FRIENDSHIP_STATUSES,
  listAchievements,
  listComments,
  listFriendships,
  listThreads,
  threadById,
  threadMessages,
  type AchievementsQuery,
  type CommentsQuery,
  type FriendshipsQuery,
  type ThreadsQuery,
} from './moderation.js'
import { listUsers, userGames, userPayments, userRecord, userTimeline, type UsersQuery } from './users.js'

const yes = { type: 'string', enum: ['true', ''] } as const
const byId = object({ id }, ['id'])
const onlyTime = object({ _: listQuery._ })

const schemas = {
  users: {
    querystring: object({
      ...listQuery,
      platform: { type: 'string', enum: ['steam', 'ps', 'xbox', 'none', ''] },
      is_active: switchFilter,
      is_admin: yes,
      with_subscription: yes,
    }),
  },
  user: { params: byId, querystring: onlyTime },
  userGames: { params: byId, querystring: object(listQuery) },
  friendships: { querystring: object({ ...listQuery, status: { type: 'string', enum: [...FRIENDSHIP_STATUSES, ''] } }) },
  comments: { querystring: object({ ...listQuery, with_link: yes, achievement_id: id, author_id: id }) },
  threads: { querystring: object({ ...listQuery, type: { type: 'string', enum: ['DIRECT', 'GROUP', ''] } }) },
  thread: { params: byId, querystring: onlyTime },
  messages: { params: byId, querystring: object(listQuery) },
  achievements: { querystring: object({ ...listQuery, missing_translation: yes, missing_group: yes, unconfirmed: yes }) },
}

type ById<Q = { _?: string }> = { Params: { id: number }; Querystring: Q }

export const adminUsersRoutes: RoutePlugin = async (api, { app }) => {
  const db = app.db
  // SQLite folds only Latin letters; nicknames, names and chat titles are often Cyrillic.
  db.function('fold', { deterministic: true }, (value: unknown) => (typeof value === 'string' ? value.toLowerCase() : null))
  const nowIso = () => new Date(app.config.now()).toISOString()
  const existing = (userId: number) => {
    if (db.prepare('SELECT 1 FROM users WHERE id = ?').get(userId) === undefined) throw new HttpError(404, TEXT.notFound)
    return userId
  }

  api.get<{ Querystring: UsersQuery }>('/api/admin/users/', { schema: schemas.users }, async (request) => listUsers(db, request.query, nowIso()))

  api.get<ById>('/api/admin/users/:id/', { schema: schemas.user }, async (request) => {
    const record = userRecord(db, request.params.id)
    if (!record) throw new HttpError(404, TEXT.notFound)
    return record
  })
  api.get<ById<ListQuery>>('/api/admin/users/:id/games/', { schema: schemas.userGames }, async (request) =>
    userGames(db, existing(request.params.id), request.query),
  )
  api.get<ById>('/api/admin/users/:id/timeline/', { schema: schemas.user }, async (request) => userTimeline(db, existing(request.params.id)))
  api.get<ById>('/api/admin/users/:id/payments/', { schema: schemas.user }, async (request) =>
    userPayments(db, existing(request.params.id), app.config.now()),
  )

  api.get<{ Querystring: FriendshipsQuery }>('/api/admin/friendships/', { schema: schemas.friendships }, async (request) =>
    listFriendships(db, request.query),
  )
  api.get<{ Querystring: CommentsQuery }>('/api/admin/achievement-comments/', { schema: schemas.comments }, async (request) =>
    listComments(db, request.query),
  )
  api.get<{ Querystring: ThreadsQuery }>('/api/admin/chat/threads/', { schema: schemas.threads }, async (request) => listThreads(db, request.query))
  api.get<ById>('/api/admin/chat/threads/:id/', { schema: schemas.thread }, async (request) => {
    const thread = threadById(db, request.params.id)
    if (!thread) throw new HttpError(404, TEXT.notFound)
    return thread
  })
  api.get<ById<ListQuery>>('/api/admin/chat/threads/:id/messages/', { schema: schemas.messages }, async (request) => {
    if (!threadById(db, request.params.id)) throw new HttpError(404, TEXT.notFound)
    return threadMessages(db, request.params.id, request.query)
  })
  api.get<{ Querystring: AchievementsQuery }>('/api/admin/achievements-list/', { schema: schemas.achievements }, async (request) =>
    listAchievements(db, request.query),
  )
}
