// The admin root's route families, registered together.
import type { RoutePlugin } from '../app.js'
import { adminGameRoutes } from './games-routes.js'
import { adminOpsRoutes } from './ops-routes.js'
import { adminReferenceRoutes } from './reference-routes.js'
import { adminUsersRoutes } from './users-routes.js'
import { routesAre } from '../access.js'

export const adminRoutes: RoutePlugin = async (api, opts) => {
  routesAre(api, 'staff')
  await api.register(adminReferenceRoutes, opts)
  await api.register(adminGameRoutes, opts)
  await api.register(adminOpsRoutes, opts)
  await api.register(adminUsersRoutes, opts)
}
