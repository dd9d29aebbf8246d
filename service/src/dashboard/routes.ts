// The start page's game lists: POST without a body, each answering an array of library entries.
import type { RoutePlugin } from '../app.js'
import { LibraryRepository } from '../game/library.js'
import { object } from '../http/schemas.js'
import { selections } from './selections.js'
import { routesAre } from '../access.js'

const noBody = { body: object({}) }

export const dashboardRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'user')
  const library = new LibraryRepository(app.db)
  const lists = {
    'recent-games': (userId: number) => selections.recent(library.all(userId)),
    'pinned-games': (userId: number) => selections.pinned(library.all(userId)),
    'add-rating': (userId: number) => selections.toRate(library.all(userId)),
    'will-play-later': (userId: number) => selections.untouched(library.all(userId), app.config.now()),
  }
  for (const [path, pick] of Object.entries(lists)) {
    api.post(`/api/account/${path}/`, { schema: noBody }, async (request) => pick(request.user!.id))
  }
}
