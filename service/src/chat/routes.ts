// The social root's conversations (friends and their requests are in friends/routes.ts).
// Every call here needs a signed-in user (checked before routing, 403 otherwise).
import type { RoutePlugin } from '../app.js'
import { messageRoutes } from './messages.js'
import { threadRoutes } from './threads.js'
import { routesAre } from '../access.js'

export const chatRoutes: RoutePlugin = async (api, opts) => {
  routesAre(api, 'social')
  await api.register(threadRoutes, opts)
  await api.register(messageRoutes, opts)
}
