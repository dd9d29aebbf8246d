// The landing page's wait lists: a signed-in visitor waits as their user, anyone else by the
// service's cookie, which the first join hands out. Only the known sister projects have lists.
import type { FastifyReply, FastifyRequest } from 'fastify'
import type { RoutePlugin } from '../app.js'
import { ECOSYSTEM_PROJECT_SLUGS } from '../db/projects.js'
import { iso } from '../db/time.js'
import { notFound } from '../http/errors.js'
import { exact, object } from '../http/schemas.js'
import { newWaiterId, waiterCookie, waiterIdOf } from './cookie.js'
import { WaitlistRepository, type Waiter } from './repository.js'
import { routesAre } from '../access.js'

const PROJECT_NOT_FOUND = 'Проект не найден.'
const known = new Set<string>(ECOSYSTEM_PROJECT_SLUGS)

const schemas = {
  one: { params: object({ slug: exact(64) }, ['slug']) },
}

/** Who the request waits as, if anyone is known yet. */
function waiterOf(request: FastifyRequest): Waiter | null {
  if (request.user) return { userId: request.user.id }
  const cookieId = waiterIdOf(request.headers.cookie)
  return cookieId ? { cookieId } : null
}

/** The waiter of a join: an anonymous visitor without a cookie gets one now. */
function waiterForJoin(request: FastifyRequest, reply: FastifyReply): Waiter {
  const waiter = waiterOf(request)
  if (waiter) return waiter
  const cookieId = newWaiterId()
  reply.header('set-cookie', waiterCookie(cookieId, { secure: request.protocol === 'https', origin: request.headers.origin }))
  return { cookieId }
}

function projectOf(slug: string): string {
  if (!known.has(slug)) throw notFound(PROJECT_NOT_FOUND)
  return slug
}

export const waitlistRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'public')
  const waits = new WaitlistRepository(app.db)

  api.get('/api/ecosystem/waits/', async (request) => waits.all(ECOSYSTEM_PROJECT_SLUGS, waiterOf(request)))

  api.post<{ Params: { slug: string } }>('/api/ecosystem/waits/:slug/', { schema: schemas.one }, async (request, reply) => {
    const slug = projectOf(request.params.slug)
    const waiter = waiterForJoin(request, reply)
    waits.join(slug, waiter, iso(app.config.now()))
    return waits.one(slug, waiter)
  })

  api.delete<{ Params: { slug: string } }>('/api/ecosystem/waits/:slug/', { schema: schemas.one }, async (request) => {
    const slug = projectOf(request.params.slug)
    const waiter = waiterOf(request)
    // Someone never seen has nothing to leave: the answer is the list as it stands.
    if (waiter) waits.leave(slug, waiter)
    return waits.one(slug, waiter)
  })
}
