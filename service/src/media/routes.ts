// Generated pictures under "/media/…", drawn on request from the records they belong to.
import type { FastifyReply } from 'fastify'
import type { RoutePlugin } from '../app.js'
import { madeUpPicture, type Platform } from '../gamers/platforms.js'
import { notFound } from '../http/errors.js'
import { achievementPng } from './icon.js'
import { avatarSvg, coverSvg, heroSvg } from './svg.js'
import { routesAre } from '../access.js'

const PICTURE_HEADERS = {
  'cache-control': 'public, max-age=86400',
  'x-content-type-options': 'nosniff',
  // Opened on its own, a picture may not run anything.
  'content-security-policy': "default-src 'none'; style-src 'unsafe-inline'",
}

/** "{id}.svg" (or ".png") and nothing else; other names are not pictures of this service. */
const FILE = ':id(^\\d{1,15}$).svg'
const PNG_FILE = ':id(^\\d{1,15}$).png'
type ById = { Params: { id: string } }
const PLATFORMS: readonly Platform[] = ['steam', 'ps', 'xbox']

const svg = (reply: FastifyReply, text: string) => reply.headers(PICTURE_HEADERS).type('image/svg+xml; charset=utf-8').send(text)
const png = (reply: FastifyReply, bytes: Buffer) => reply.headers(PICTURE_HEADERS).type('image/png').send(bytes)

export const mediaRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'public')
  const gameById = app.db.prepare('SELECT id, title, cover_hue AS hue, release_year AS year FROM games WHERE id = ?')
  const achievementById = app.db.prepare('SELECT id, rarity_ps AS grade FROM achievements WHERE id = ?')
  const userById = app.db.prepare('SELECT id, nickname FROM users WHERE id = ?')

  const row = <T>(statement: { get(id: number): unknown }, id: string): T => {
    const found = statement.get(Number(id)) as T | undefined
    if (!found) throw notFound()
    return found
  }
  type Game = { id: number; title: string; hue: number; year: number }

  api.get<ById>(`/media/covers/${FILE}`, async (request, reply) => svg(reply, coverSvg(row<Game>(gameById, request.params.id))))
  api.get<ById>(`/media/heroes/${FILE}`, async (request, reply) => svg(reply, heroSvg(row<Game>(gameById, request.params.id))))
  api.get<ById>(`/media/achievements/${PNG_FILE}`, async (request, reply) =>
    png(reply, achievementPng(row<{ id: number; grade: string | null }>(achievementById, request.params.id))),
  )
  // The picture of a profile the simulated platforms made up from its id.
  api.get<{ Params: { platform: string; file: string } }>('/media/platform-avatars/:platform/:file', async (request, reply) => {
    const { platform, file } = request.params
    const known = PLATFORMS.includes(platform as Platform) && file.endsWith('.svg')
    const picture = known ? madeUpPicture(platform as Platform, file.slice(0, -'.svg'.length)) : null
    if (!picture) throw notFound()
    return svg(reply, avatarSvg({ id: picture.seed, nickname: picture.name }))
  })
  // The social pages drop the leading "media/" of an avatar's path; both addresses answer.
  for (const prefix of ['/media/avatars/', '/avatars/']) {
    api.get<ById>(`${prefix}${FILE}`, async (request, reply) =>
      svg(reply, avatarSvg(row<{ id: number; nickname: string }>(userById, request.params.id))),
    )
  }
}
