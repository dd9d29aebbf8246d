// The public achievement paths: one achievement and its discussion. Reading is open to anyone;
// a bearer token, when given, fills in the caller's own state and votes. Writing needs sign-in.
import type { RoutePlugin } from '../app.js'
import type { AuthUser } from '../auth/tokens.js'
import { HttpError, notFound, TEXT } from '../http/errors.js'
import { id, object, optionalText, positiveInt, text } from '../http/schemas.js'
import { iso } from '../db/time.js'
import { AchievementRepository, COMMENT_TYPES, VOTE_CHOICES, type CommentType } from './repository.js'
import { routesAre } from '../access.js'

const ACHIEVEMENT_NOT_FOUND = 'Достижение не найдено.'
const COMMENT_NOT_FOUND = 'Комментарий не найден.'
export const NOT_YOUR_COMMENT = 'Удалить можно только свой комментарий.'
export const BAD_LINK = 'link_url: Ссылка должна начинаться с http:// или https://.'
export const LINK_NEEDS_TITLE = 'link_title: Добавьте название для ссылки.'
const MAX_LIMIT = 50

const ACHIEVEMENT = ':achievementId(^\\d{1,15}$)'
const COMMENT = ':commentId(^\\d{1,15}$)'
const achievementParams = object({ achievementId: id }, ['achievementId'])
const commentParams = object({ commentId: id }, ['commentId'])
const commentType = { type: 'string', enum: COMMENT_TYPES } as const

const schemas = {
  achievement: { params: achievementParams },
  comments: { params: achievementParams, querystring: object({ limit: positiveInt, comment_type: commentType }) },
  add: {
    params: achievementParams,
    body: object({ content: text(5000), link_url: optionalText(2048), link_title: optionalText(255) }, ['content']),
  },
  reply: { params: commentParams, body: object({ content: text(5000) }, ['content']) },
  remove: { params: commentParams },
  vote: {
    params: commentParams,
    body: object({ comment_type: commentType, vote_choice: { type: 'string', enum: VOTE_CHOICES } }, ['comment_type', 'vote_choice']),
  },
  withdraw: { params: commentParams, querystring: object({ comment_type: commentType }, ['comment_type']) },
}

type ByAchievement = { Params: { achievementId: number } }
type ByComment = { Params: { commentId: number } }

function signedIn(user: AuthUser | null): AuthUser {
  if (!user) throw new HttpError(401, TEXT.noCredentials, {}, { 'WWW-Authenticate': 'Bearer realm="api"' })
  return user
}

/** Only web addresses are kept as links; anything else would reach other readers as a live link. */
function webLink(raw: string): string {
  let url: URL
  try {
    url = new URL(raw.trim())
  } catch {
    throw new HttpError(400, BAD_LINK)
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new HttpError(400, BAD_LINK)
  return url.href
}

export const achievementRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'public')
  const repo = new AchievementRepository(app.db)
  const base = '/api/game/public/achievement'

  const existing = (commentId: number) => {
    const comment = repo.comment(commentId)
    if (!comment) throw notFound(COMMENT_NOT_FOUND)
    return comment
  }

  api.get<ByAchievement>(`${base}/${ACHIEVEMENT}/`, { schema: schemas.achievement }, async (request) => {
    const record = repo.achievement(request.params.achievementId, request.user?.id ?? null)
    if (!record) throw notFound(ACHIEVEMENT_NOT_FOUND)
    return record
  })

  api.get<ByAchievement & { Querystring: { limit?: number; comment_type?: CommentType } }>(
    `${base}/${ACHIEVEMENT}/comments/`,
    { schema: schemas.comments },
    async (request) => {
      const { limit, comment_type: type } = request.query
      const list = repo.comments(request.params.achievementId, request.user?.id ?? null, {
        limit: limit === undefined ? undefined : Math.min(limit, MAX_LIMIT),
        type,
      })
      if (!list) throw notFound(ACHIEVEMENT_NOT_FOUND)
      return list
    },
  )

  api.post<ByAchievement & { Body: { content: string; link_url?: string | null; link_title?: string | null } }>(
    `${base}/${ACHIEVEMENT}/comments/`,
    { schema: schemas.add },
    async (request, reply) => {
      const user = signedIn(request.user)
      const achievementId = request.params.achievementId
      if (repo.gameOf(achievementId) === null) throw notFound(ACHIEVEMENT_NOT_FOUND)
      const { content, link_url: rawLink, link_title: rawTitle } = request.body
      const link = rawLink ? webLink(rawLink) : null
      const title = rawTitle?.trim() || null
      if (link && !title) throw new HttpError(400, LINK_NEEDS_TITLE)
      const id = repo.add(achievementId, user.id, { content: content.trim(), link_url: link, link_title: link ? title : null }, iso(Date.now()))
      reply.code(201)
      return repo.comments(achievementId, user.id)!.find((c) => c.id === id)
    },
  )

  api.post<ByComment & { Body: { content: string } }>(`${base}/comment/${COMMENT}/reply/`, { schema: schemas.reply }, async (request, reply) => {
    const user = signedIn(request.user)
    const parent = existing(request.params.commentId)
    // Replies stay one level deep: answering a reply answers its comment.
    const threadId = parent.parent_id ?? parent.id
    const id = repo.add(parent.achievement_id, user.id, { content: request.body.content.trim(), parent_id: threadId }, iso(Date.now()))
    reply.code(201)
    return { id }
  })

  api.delete<ByComment>(`${base}/comment/${COMMENT}/`, { schema: schemas.remove }, async (request, reply) => {
    const user = signedIn(request.user)
    const comment = existing(request.params.commentId)
    if (comment.user_id !== user.id) throw new HttpError(403, NOT_YOUR_COMMENT)
    repo.remove(comment.id)
    reply.code(204)
  })

  api.post<ByComment & { Body: { comment_type: CommentType; vote_choice: string } }>(
    `${base}/comment/${COMMENT}/type-vote/`,
    { schema: schemas.vote },
    async (request) => {
      const user = signedIn(request.user)
      const comment = existing(request.params.commentId)
      if (comment.parent_id !== null) throw new HttpError(400, 'Голосовать можно только за комментарии, не за ответы.')
      repo.vote(comment.id, user.id, request.body.comment_type, request.body.vote_choice)
      return { comment_type: request.body.comment_type, vote_choice: request.body.vote_choice }
    },
  )

  api.delete<ByComment & { Querystring: { comment_type: CommentType } }>(
    `${base}/comment/${COMMENT}/type-vote/`,
    { schema: schemas.withdraw },
    async (request, reply) => {
      const user = signedIn(request.user)
      existing(request.params.commentId)
      if (!repo.withdraw(request.params.commentId, user.id, request.query.comment_type)) throw notFound('Голос не найден.')
      reply.code(204)
    },
  )
}
