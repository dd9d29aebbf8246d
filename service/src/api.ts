// The API listener: REST roots, the sign-in page, generated pictures and the two WebSockets.
// Every request is checked for its Host, gets its CORS headers, and is authenticated by the
// access its matched route declares (src/access.ts).
import websocket from '@fastify/websocket'
import type { FastifyInstance } from 'fastify'
import { accessOf, authenticate, routeTable, type RouteEntry } from './access.js'
import { accountRoutes } from './account/routes.js'
import { achievementRoutes } from './achievements/routes.js'
import { adminRoutes } from './admin/routes.js'
import type { App } from './app.js'
import { signInPageRoutes, ssoRoutes } from './auth/sso.js'
import type { AuthUser } from './auth/tokens.js'
import { chatRoutes } from './chat/routes.js'
import { dashboardRoutes } from './dashboard/routes.js'
import { friendsRoutes } from './friends/routes.js'
import { gameRoutes } from './game/routes.js'
import { gamerRoutes } from './gamers/routes.js'
import { trackMethods } from './http/allowed-methods.js'
import { answerPreflight, applyCors } from './http/cors.js'
import { compressAnswer } from './http/encoding.js'
import { HttpError, TEXT, methodNotAllowed } from './http/errors.js'
import { checkSocketOrigin, checkWriteOrigin, isUpgrade } from './http/guard.js'
import { pathOf, serviceInstance } from './http/instance.js'
import { parseJsonBody } from './http/request-text.js'
import type { Logger } from './log.js'
import { mediaRoutes } from './media/routes.js'
import { notificationRoutes } from './notifications/routes.js'
import { paymentRoutes } from './payments/routes.js'
import { profileRoutes } from './profile/routes.js'
import { progressRoutes } from './progress/routes.js'
import { socketRoutes, SOCKET_MAX_PAYLOAD } from './sockets/routes.js'
import { supportRoutes } from './support/routes.js'
import { waitlistRoutes } from './waitlist/routes.js'

declare module 'fastify' {
  interface FastifyRequest {
    /** The signed-in caller, or null on public paths without a valid token. */
    user: AuthUser | null
  }
}

export interface Api {
  api: FastifyInstance
  /** Every registered route with its declared access. */
  routes: () => RouteEntry[]
}

export async function buildApi(app: App, log: Logger, hosts: Set<string>): Promise<Api> {
  const api = serviceInstance({ log, hosts })
  const origins = new Set(app.config.clientOrigins)
  const methodsOf = trackMethods(api)
  const routes = routeTable(api)

  api.decorateRequest('user', null)
  api.addHook('onRequest', (request, reply, done) => {
    try {
      applyCors(request, reply, origins)
      if (answerPreflight(request, reply, origins)) return
      if (isUpgrade(request)) checkSocketOrigin(request, origins)
      checkWriteOrigin(request, origins)
      request.user = authenticate(app.db, accessOf(request), request.headers.authorization)
      done()
    } catch (err) {
      done(err as Error)
    }
  })

  // Only JSON bodies are read (the sign-in page adds its form parser in its own scope).
  api.removeAllContentTypeParsers()
  api.addContentTypeParser('application/json', { parseAs: 'buffer' }, (_request, body, done) => {
    try {
      done(null, parseJsonBody(body as Buffer))
    } catch (err) {
      done(err as Error, undefined)
    }
  })
  // An empty body counts as an empty object, so that its fields read as missing.
  api.addHook('preValidation', (request, _reply, done) => {
    if (request.body === undefined && request.routeOptions.schema?.body) request.body = {}
    done()
  })
  api.addHook('onSend', compressAnswer)

  api.setNotFoundHandler(async (request) => {
    const allow = methodsOf(pathOf(request))
    if (allow.length > 0) throw new HttpError(405, methodNotAllowed(request.method), {}, { Allow: allow.join(', ') })
    throw new HttpError(404, TEXT.notFound)
  })

  await api.register(websocket, { options: { maxPayload: SOCKET_MAX_PAYLOAD } })
  for (const plugin of [ssoRoutes, signInPageRoutes, accountRoutes, gameRoutes, progressRoutes, achievementRoutes, supportRoutes, notificationRoutes, friendsRoutes, chatRoutes, mediaRoutes, socketRoutes, waitlistRoutes, adminRoutes, dashboardRoutes, paymentRoutes, profileRoutes, gamerRoutes]) {
    await api.register(plugin, { app })
  }
  return { api, routes }
}
