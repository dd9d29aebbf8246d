// Staff's reference lists: the taxonomies, the links between games and platform records, and the
// sister projects' wait lists. All read-only; the admin root lets only staff in.
import type { RoutePlugin } from '../app.js'
import { object } from '../http/schemas.js'
import { waitsSummary, listWaits, type WaitsQuery } from './ecosystem.js'
import { listGamePlatforms, type GamePlatformsQuery } from './game-platforms.js'
import { listQuery, switchFilter } from './paging.js'
import { listTerms, TAXONOMY_KINDS, type TaxonomyQuery } from './taxonomies.js'

const short = (max: number) => ({ type: 'string', maxLength: max }) as const

const schemas = {
  taxonomy: { querystring: object({ ...listQuery, is_community: switchFilter, is_confirmed: switchFilter }) },
  gamePlatforms: { querystring: object({ ...listQuery, platform: short(32) }) },
  waits: { querystring: object({ ...listQuery, slug: short(64), only_users: switchFilter, only_anon: switchFilter }) },
  summary: { querystring: object({ _: listQuery._ }) },
}

export const adminReferenceRoutes: RoutePlugin = async (api, { app }) => {
  for (const kind of Object.keys(TAXONOMY_KINDS)) {
    api.get<{ Querystring: TaxonomyQuery }>(`/api/admin/${kind}/`, { schema: schemas.taxonomy }, async (request) =>
      listTerms(app.db, kind, request.query),
    )
  }

  api.get<{ Querystring: GamePlatformsQuery }>('/api/admin/game-platforms/', { schema: schemas.gamePlatforms }, async (request) =>
    listGamePlatforms(app.db, request.query),
  )

  api.get('/api/admin/ecosystem/waits-summary/', { schema: schemas.summary }, async () => waitsSummary(app.db))

  api.get<{ Querystring: WaitsQuery }>('/api/admin/ecosystem/waits/', { schema: schemas.waits }, async (request) =>
    listWaits(app.db, request.query),
  )
}
