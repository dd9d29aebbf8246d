// The profile's account calls: linking Steam, PlayStation and Xbox against the simulated platform
// back end, the privacy re-checks, the Steam Web API key, referrals and the own play history.
// The key itself is never stored or echoed: only the mark that one was accepted.
import type { RoutePlugin } from '../app.js'
import { historyPage } from '../gamers/history.js'
import { SimulatedPlatforms, STEAM_ID, STEAM_KEY, type Platform } from '../gamers/platforms.js'
import { exact, flag, object, positiveInt } from '../http/schemas.js'
import { KEY_REFUSED, PRIVATE_PROFILE, ProfileRepository } from './repository.js'
import { routesAre } from '../access.js'

const schemas = {
  steamId: { body: object({ steam_id: exact(64) }, ['steam_id']) },
  steamKey: { body: object({ steam_key: exact(128) }, ['steam_key']) },
  psPrivacy: { body: object({ ps_id: exact(64) }) },
  lookup: { params: object({ id: exact(64) }, ['id']) },
  verify: { params: object({ id: exact(64) }, ['id']), body: object({ online_id: exact(64) }) },
  history: { querystring: object({ page: positiveInt, is_advanced: flag }) },
}

const MAX_PAGE = 1_000_000

export const profileRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'user')
  const platforms = new SimulatedPlatforms(app.db)
  const profiles = new ProfileRepository(app.db)

  // The privacy check records what it found, so the profile page shows the red alert until fixed.
  const checkPrivacy = (userId: number, platform: Platform, accountId: string, problem: 'steam_error' | 'ps_error') => {
    const open = accountId !== '' && !platforms.isPrivate(platform, accountId)
    profiles.setProblem(userId, problem, open ? '' : PRIVATE_PROFILE)
    return { success: open }
  }

  api.patch<{ Body: { steam_id: string } }>('/api/account/confirm_steam_id/', { schema: schemas.steamId }, async (request) => {
    const userId = request.user!.id
    const steamId = request.body.steam_id.trim()
    const current = profiles.linked(userId).steam_id
    if (current) return { success: current === steamId, error: current === steamId ? undefined : 'Steam уже привязан.' }
    const account = STEAM_ID.test(steamId) ? platforms.linkable('steam', steamId, userId) : null
    if (!account) return { success: false, error: 'Steam ID не найден или уже привязан к другому пользователю.' }
    profiles.link(userId, 'steam', account.account_id, account.avatar, account.level)
    return { success: true }
  })

  api.patch<{ Body: { steam_id: string } }>('/api/account/check-steam-privacy/', { schema: schemas.steamId }, async (request) => {
    const userId = request.user!.id
    const linked = profiles.linked(userId).steam_id
    return checkPrivacy(userId, 'steam', linked === request.body.steam_id.trim() ? linked : '', 'steam_error')
  })

  api.patch<{ Body: { steam_key: string } }>('/api/account/confirm_steam_key/', { schema: schemas.steamKey }, async (request) => {
    const userId = request.user!.id
    if (!profiles.linked(userId).steam_id) return { success: false, error: 'Сначала привяжи Steam.' }
    if (!STEAM_KEY.test(request.body.steam_key.trim())) return { success: false, error: KEY_REFUSED }
    profiles.setKey(userId, true)
    profiles.setProblem(userId, 'steam_key_error', '')
    return { success: true }
  })

  api.patch('/api/account/delete_steam_key/', async (request) => {
    profiles.setKey(request.user!.id, false)
    profiles.setProblem(request.user!.id, 'steam_key_error', '')
    return { success: true }
  })

  api.get<{ Params: { id: string } }>('/api/account/xbox/:id/', { schema: schemas.lookup }, async (request, reply) => {
    const account = platforms.linkable('xbox', request.params.id, request.user!.id)
    if (!account || profiles.linked(request.user!.id).xbox_id) return reply.code(404).send({ detail: 'Профиль Xbox не найден.' })
    return { avatar: account.avatar, gamertag: account.account_id, xbox_otp: platforms.issueCode(request.user!.id, 'xbox', account.account_id) }
  })

  api.get<{ Params: { id: string } }>('/api/account/psn/:id/', { schema: schemas.lookup }, async (request, reply) => {
    const account = platforms.linkable('ps', request.params.id, request.user!.id)
    if (!account || profiles.linked(request.user!.id).ps_id) return reply.code(404).send({ detail: 'Профиль PlayStation не найден.' })
    return {
      profile: { onlineId: account.account_id, avatars: account.avatar ? [{ size: 'xl', url: account.avatar }] : [] },
      psn_otp: platforms.issueCode(request.user!.id, 'ps', account.account_id),
    }
  })

  const verify = (platform: 'xbox' | 'ps') => async (request: { user: { id: number } | null; params: unknown }) => {
    const userId = request.user!.id
    const id = (request.params as { id: string }).id
    const account = platforms.linkable(platform, id, userId)
    if (!account || !platforms.codeFound(userId, platform, id)) return { success: false }
    profiles.link(userId, platform, account.account_id, account.avatar, account.level)
    return { success: true }
  }
  api.patch('/api/account/verify_xbox_otp/:id/', { schema: schemas.verify }, verify('xbox'))
  api.patch('/api/account/verify_psn_otp/:id/', { schema: schemas.verify }, verify('ps'))

  api.patch<{ Body: { ps_id?: string } }>('/api/account/check-psn-privacy/', { schema: schemas.psPrivacy }, async (request) => {
    const userId = request.user!.id
    return checkPrivacy(userId, 'ps', profiles.linked(userId).ps_id, 'ps_error')
  })

  api.patch('/api/account/my-referals/', async (request) =>
    profiles.referrals(request.user!.id).map((r) => ({
      ...r,
      is_activated: r.is_activated === 1,
      has_account: r.has_account === 1,
      current_subscription: r.current_subscription ?? '',
    })),
  )

  api.get<{ Querystring: { page?: number; is_advanced?: boolean } }>(
    '/api/account/my-game-history/',
    { schema: schemas.history },
    async (request) =>
      historyPage(app.db, request.user!.id, Math.min(request.query.page ?? 1, MAX_PAGE), request.query.is_advanced ?? false),
  )
}
