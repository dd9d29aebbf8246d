// Generated pictures under "/media/…", drawn on request from the records they belong to.
import type { RouteModule } from '../app.js'
import { notFound } from '../http/errors.js'
import { Reply, type RequestContext } from '../http/router.js'
import { achievementSvg, avatarSvg, coverSvg, heroSvg } from './svg.js'

const SVG_HEADERS = {
  'Cache-Control': 'public, max-age=86400',
  'X-Content-Type-Options': 'nosniff',
  // Opened on its own, a picture may not run anything.
  'Content-Security-Policy': "default-src 'none'; style-src 'unsafe-inline'",
}

function svgId(ctx: RequestContext): number {
  const m = /^(\d{1,15})\.svg$/.exec(ctx.params.file as string)
  if (!m) throw notFound()
  return Number(m[1])
}

const svg = (text: string) => Reply.raw(200, text, 'image/svg+xml; charset=utf-8', SVG_HEADERS)

export const mediaRoutes: RouteModule = (router, app) => {
  const { db } = app
  const game = (id: number) => {
    const row = db.prepare('SELECT id, title, cover_hue AS hue, release_year AS year FROM games WHERE id = ?').get(id) as
      | { id: number; title: string; hue: number; year: number }
      | undefined
    if (!row) throw notFound()
    return row
  }

  router.get('/media/covers/{file:str}', (ctx) => svg(coverSvg(game(svgId(ctx)))))
  router.get('/media/heroes/{file:str}', (ctx) => svg(heroSvg(game(svgId(ctx)))))
  router.get('/media/achievements/{file:str}', (ctx) => {
    const row = db.prepare('SELECT id, rarity_ps AS grade FROM achievements WHERE id = ?').get(svgId(ctx)) as
      | { id: number; grade: string | null }
      | undefined
    if (!row) throw notFound()
    return svg(achievementSvg(row))
  })
  router.get('/media/avatars/{file:str}', (ctx) => {
    const row = db.prepare('SELECT id, nickname FROM users WHERE id = ?').get(svgId(ctx)) as
      | { id: number; nickname: string }
      | undefined
    if (!row) throw notFound()
    return svg(avatarSvg(row))
  })
}
