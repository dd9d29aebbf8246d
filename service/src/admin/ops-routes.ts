// Staff's operations pages: the dashboard's figures, the outside sources' results, the scheduled
// jobs, the integrations, the referral programme, the money lists and the test notification
// sender. Everything reads, except the sender.
import type { RoutePlugin } from '../app.js'
import { exact, flag, object, positiveInt, text } from '../http/schemas.js'
import { CHANNELS } from '../notifications/kinds.js'
import { audiencePreview, sendTest, testMeta, type Audience, type TestSend } from './broadcast.js'
import {
  listAffiliates,
  listPayments,
  listSubscriptions,
  PAYMENT_STATUSES,
  referralConfig,
  subscriptionTypes,
  type PaymentsQuery,
  type SubscriptionsQuery,
} from './finance.js'
import { SOURCES, type Source } from './games.js'
import { cronRuns, proxyStatus, tokensStatus } from './ops.js'
import { overview } from './overview.js'
import { listQuery, type ListQuery } from './paging.js'
import { listSource, parseStatus, type SourceQuery } from './parsing.js'

const choice = (values: readonly string[]) => ({ type: 'string', enum: [...values, ''] }) as const
const AUDIENCES = ['me', 'specific', 'all'] as const
const stampOnly = { querystring: object({ _: listQuery._ }) }

const schemas = {
  stampOnly,
  source: { params: object({ source: { type: 'string', enum: [...SOURCES] } }, ['source']), querystring: object({ ...listQuery, flt: choice(['passed', 'error', 'pending']) }) },
  payments: { querystring: object({ ...listQuery, status: choice(Object.keys(PAYMENT_STATUSES)), user_id: positiveInt }) },
  subscriptions: { querystring: object({ ...listQuery, status: choice(['active', 'inactive']), user_id: positiveInt }) },
  affiliates: { querystring: object(listQuery) },
  preview: {
    body: object({ audience: { type: 'string', enum: AUDIENCES }, user_query: { type: 'string', maxLength: 2000 } }, ['audience']),
  },
  send: {
    body: object(
      {
        type_code: exact(64),
        channels: { type: 'array', items: { type: 'string', enum: [...CHANNELS] }, minItems: 1, maxItems: CHANNELS.length, uniqueItems: true },
        title: text(200),
        body: { type: 'string', maxLength: 2000 },
        audience: { type: 'string', enum: AUDIENCES },
        user_query: { type: 'string', maxLength: 2000 },
        confirm_all_users: flag,
      },
      ['type_code', 'channels', 'title', 'audience'],
    ),
  },
}

export const adminOpsRoutes: RoutePlugin = async (api, { app }) => {
  const now = () => app.config.now()

  api.get('/api/admin/overview/', { schema: stampOnly }, async () => overview(app.db, now()))
  api.get('/api/admin/parse-status/', { schema: stampOnly }, async () => parseStatus(app.db))
  api.get<{ Params: { source: Source }; Querystring: SourceQuery }>('/api/admin/parse/:source/', { schema: schemas.source }, async (request) =>
    listSource(app.db, request.params.source, request.query),
  )
  api.get('/api/admin/cron-runs/', { schema: stampOnly }, async () => cronRuns(app.db))
  api.get('/api/admin/tokens-status/', { schema: stampOnly }, async () => tokensStatus(app))
  api.get('/api/admin/proxy-status/', { schema: stampOnly }, async () => proxyStatus(app.db))
  api.get('/api/admin/vantor-config/', { schema: stampOnly }, async () => referralConfig(app.db))

  api.get<{ Querystring: PaymentsQuery }>('/api/admin/payments/', { schema: schemas.payments }, async (request) => listPayments(app.db, request.query))
  api.get<{ Querystring: SubscriptionsQuery }>('/api/admin/subscriptions/', { schema: schemas.subscriptions }, async (request) =>
    listSubscriptions(app.db, request.query, now()),
  )
  api.get('/api/admin/subscription-types/', { schema: stampOnly }, async () => subscriptionTypes(app.db, now()))
  api.get<{ Querystring: ListQuery }>('/api/admin/affiliates/', { schema: schemas.affiliates }, async (request) =>
    listAffiliates(app.db, request.query),
  )

  api.get('/api/admin/notifications-test/meta/', { schema: stampOnly }, async () => testMeta())
  api.post<{ Body: { audience: Audience; user_query?: string } }>(
    '/api/admin/notifications-test/audience-preview/',
    { schema: schemas.preview },
    async (request) => audiencePreview(app, request.user!.id, request.body.audience, request.body.user_query ?? ''),
  )
  api.post<{ Body: TestSend }>('/api/admin/notifications-test/send/', { schema: schemas.send }, async (request) =>
    sendTest(app, request.user!.id, request.body),
  )
}
