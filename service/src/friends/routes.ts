// Friends under the social root: lists, requests and their answers, removal and blocks. Every
// call needs a signed-in user (checked before routing). Refusals answer 400 or 404, never 403:
// the client reads a 403 from this root as an ended session and sends the user to sign in.
import type { RoutePlugin } from '../app.js'
import { iso } from '../db/time.js'
import { HttpError } from '../http/errors.js'
import { id, object } from '../http/schemas.js'
import { blockRecord, friendRecord, peopleOf, requestRecord } from './records.js'
import { FriendsRepository, type PersonRow } from './repository.js'
import { routesAre } from '../access.js'

const ID = ':id(^\\d{1,15}$)'

/** The social root's clients read the reason from `error`; `detail` keeps the service's usual form. */
const refuse = (status: number, text: string) => new HttpError(status, text, { error: text })

export const FRIENDS_TEXT = {
  userNotFound: 'Пользователь не найден.',
  requestNotFound: 'Заявка не найдена.',
  friendshipNotFound: 'Дружба не найдена.',
  blockNotFound: 'Этот пользователь не заблокирован.',
  self: 'Нельзя отправить заявку самому себе.',
  selfBlock: 'Нельзя заблокировать самого себя.',
  alreadyFriends: 'Вы уже друзья.',
  theyAsked: 'Этот игрок уже отправил вам заявку: примите её на странице друзей.',
  blockedByThem: 'Этот игрок ограничил заявки в друзья.',
  blockedByMe: 'Сначала разблокируйте этого игрока.',
} as const

/** A user id as the client sends it: a number or its decimal text. */
const userId = { anyOf: [{ type: 'integer', minimum: 1 }, { type: 'string', pattern: '^[1-9]\\d{0,14}$' }] } as const

const schemas = {
  byId: { params: object({ id }, ['id']) },
  send: {
    body: object({ to_user_id: userId, message: { type: ['string', 'null'], maxLength: 500 } }, ['to_user_id']),
  },
}

export const friendsRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'social')
  const friends = new FriendsRepository(app.db)
  const now = () => iso(app.config.now())
  // Pictures go out as full addresses: the social pages join a bare path to the service root
  // without its "media/" segment, where this service has nothing to serve.
  const absolute = (path: string) => (path.startsWith('/') ? `${app.publicUrl}${path}` : path)
  const people = () =>
    peopleOf((personId) => {
      const p = friends.person(personId)
      return p && { ...p, avatar: absolute(p.avatar) }
    })
  const existing = (personId: number): PersonRow => {
    const p = friends.person(personId)
    if (!p) throw refuse(404, FRIENDS_TEXT.userNotFound)
    return p
  }
  const done = { success: true }

  api.get('/api/chat/friends/', async (request) => {
    const person = people()
    return friends.friends(request.user!.id).map((f) => friendRecord(f, person))
  })

  api.get('/api/chat/friends/requests/', async (request) => {
    const me = request.user!.id
    const person = people()
    return {
      incoming: friends.incoming(me).map((r) => requestRecord(r, person, 'from')),
      outgoing: friends.outgoing(me).map((r) => requestRecord(r, person, 'to')),
    }
  })

  api.get('/api/chat/friends/blocked/', async (request) => {
    const me = request.user!.id
    const person = people()
    return friends.blocks(me).map((b) => blockRecord(b, me, person))
  })

  api.post<{ Body: { to_user_id: number | string; message?: string | null } }>(
    '/api/chat/friends/send/',
    { schema: schemas.send },
    async (request, reply) => {
      const me = request.user!
      const to = existing(Number(request.body.to_user_id)).id
      if (to === me.id) throw refuse(400, FRIENDS_TEXT.self)
      if (friends.hasBlocked(to, me.id)) throw refuse(400, FRIENDS_TEXT.blockedByThem)
      if (friends.hasBlocked(me.id, to)) throw refuse(400, FRIENDS_TEXT.blockedByMe)
      if (friends.areFriends(me.id, to)) throw refuse(400, FRIENDS_TEXT.alreadyFriends)
      if (friends.pendingRequest(to, me.id)) throw refuse(400, FRIENDS_TEXT.theyAsked)
      const person = people()
      // Sending twice answers the request already waiting, so a repeated click makes no second one.
      const waiting = friends.pendingRequest(me.id, to)
      if (waiting) return requestRecord(waiting, person, 'to')

      const created = friends.send(me.id, to, (request.body.message ?? '').trim(), now())
      const sender = person(me.id)
      // One waiting notice per pair: a request sent again after a refusal replaces the unread one.
      app.notifications.inbox.dropUnread(to, 'friend_request_new', me.id)
      app.notifications.notifyIfWanted(to, {
        type_code: 'friend_request_new',
        title: 'Новая заявка в друзья',
        body: `${sender.nickname} хочет добавить тебя в друзья`,
        data: { request_id: created.id, from_user_id: me.id },
      })
      return reply.code(201).send(requestRecord(created, person, 'to'))
    },
  )

  /** An incoming request of the caller; someone else's reads as missing. */
  const incomingRequest = (requestId: number, me: number) => {
    const r = friends.request(requestId)
    if (!r || r.to_user !== me) throw refuse(404, FRIENDS_TEXT.requestNotFound)
    return r
  }

  api.patch<{ Params: { id: number } }>(`/api/chat/friends/accept/${ID}/`, { schema: schemas.byId }, async (request) => {
    const me = request.user!.id
    const r = incomingRequest(request.params.id, me)
    const friendshipId = friends.accept(r, now())
    const accepter = existing(me)
    app.notifications.notifyIfWanted(r.from_user, {
      type_code: 'friend_request_accepted',
      title: 'Заявка принята',
      body: `${accepter.nickname} теперь у тебя в друзьях`,
      data: { friendship_id: friendshipId, user_id: me },
    })
    return { ...done, friendship_id: friendshipId }
  })

  api.patch<{ Params: { id: number } }>(`/api/chat/friends/reject/${ID}/`, { schema: schemas.byId }, async (request) => {
    friends.reject(incomingRequest(request.params.id, request.user!.id).id, now())
    return done
  })

  api.delete<{ Params: { id: number } }>(`/api/chat/friends/remove/${ID}/`, { schema: schemas.byId }, async (request) => {
    const f = friends.friendship(request.params.id, request.user!.id)
    if (!f) throw refuse(404, FRIENDS_TEXT.friendshipNotFound)
    friends.dropFriendship(f.id)
    return done
  })

  api.post<{ Params: { id: number } }>(`/api/chat/friends/block/${ID}/`, { schema: schemas.byId }, async (request) => {
    const me = request.user!.id
    const other = existing(request.params.id).id
    if (other === me) throw refuse(400, FRIENDS_TEXT.selfBlock)
    friends.block(me, other, now())
    return done
  })

  api.delete<{ Params: { id: number } }>(`/api/chat/friends/unblock/${ID}/`, { schema: schemas.byId }, async (request) => {
    if (!friends.unblock(request.user!.id, request.params.id)) throw refuse(404, FRIENDS_TEXT.blockNotFound)
    return done
  })
}
