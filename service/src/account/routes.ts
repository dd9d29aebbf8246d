// The account root: every call here needs a signed-in user (checked before routing).
import type { RoutePlugin } from '../app.js'
import { notFound } from '../http/errors.js'
import { flag, object } from '../http/schemas.js'
import { AccountRepository } from './repository.js'
import { routesAre } from '../access.js'

export const accountRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'user')
  const accounts = new AccountRepository(app.db)
  const record = (userId: number) => {
    const user = accounts.record(userId)
    if (!user) throw notFound()
    return user
  }

  api.get('/api/account/user/', async (request) => record(request.user!.id))

  api.patch<{ Body: { nightmode?: boolean; is_public?: boolean } }>(
    '/api/account/user/',
    { schema: { body: object({ nightmode: flag, is_public: flag }) } },
    async (request) => {
      accounts.update(request.user!.id, request.body)
      return record(request.user!.id)
    },
  )

  api.get('/api/account/user-games/', (request, reply) => app.libraries.of(request.user!.id).send(request, reply))
}
