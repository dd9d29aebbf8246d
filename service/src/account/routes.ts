// The account root: every call here needs a signed-in user (checked before routing).
import type { RouteModule } from '../app.js'
import { libraryOf } from '../game/library.js'
import { notFound } from '../http/errors.js'
import { asObject, optionalBool } from '../http/validate.js'
import { userRecord } from './user-record.js'

export const accountRoutes: RouteModule = (router, app) => {
  const { db } = app

  const record = (userId: number) => {
    const user = userRecord(db, userId)
    if (!user) throw notFound()
    return user
  }

  router.get('/api/account/user/', (ctx) => record(ctx.user!.id))

  router.patch('/api/account/user/', async (ctx) => {
    const body = asObject(await ctx.json())
    const nightmode = optionalBool(body, 'nightmode')
    const isPublic = optionalBool(body, 'is_public')
    if (nightmode !== undefined) db.prepare('UPDATE users SET nightmode = ? WHERE id = ?').run(nightmode ? 1 : 0, ctx.user!.id)
    if (isPublic !== undefined) db.prepare('UPDATE users SET is_public = ? WHERE id = ?').run(isPublic ? 1 : 0, ctx.user!.id)
    return record(ctx.user!.id)
  })

  router.get('/api/account/user-games/', (ctx) => libraryOf(db, ctx.user!.id))
}
