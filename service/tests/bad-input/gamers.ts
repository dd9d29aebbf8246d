// The profile's platform links, referrals and history, and the public gamer calls.
import type { RouteFamily } from './family.js'

export const gamers: RouteFamily = {
  name: 'gamers',
  bodyRoutes: [
    { method: 'PATCH', path: () => '/api/account/confirm_steam_id/', wrongType: { steam_id: 76561198000000001 }, missing: {}, tooLong: { steam_id: '7'.repeat(65) } },
    { method: 'PATCH', path: () => '/api/account/check-steam-privacy/', wrongType: { steam_id: ['1'] }, missing: {} },
    { method: 'PATCH', path: () => '/api/account/confirm_steam_key/', wrongType: { steam_key: 1 }, missing: {}, tooLong: { steam_key: 'a'.repeat(129) } },
    { method: 'PATCH', path: () => '/api/account/check-psn-privacy/', wrongType: { ps_id: true } },
    { method: 'PATCH', path: () => '/api/account/verify_xbox_otp/DemoGamer/', wrongType: { online_id: 5 }, tooLong: { online_id: 'x'.repeat(65) } },
    { method: 'PATCH', path: () => '/api/account/verify_psn_otp/demo_psn/', wrongType: { online_id: {} } },
  ],
  addresses: [
    ['GET', '/api/account/my-game-history/?page=0', 400],
    ['GET', '/api/account/my-game-history/?page=x', 400],
    ['GET', '/api/account/my-game-history/?is_advanced=sometimes', 400],
    ['GET', `/api/account/xbox/${'x'.repeat(65)}/`, 400],
    ['GET', `/api/get_steam_avatar/${'7'.repeat(65)}/`, 400],
    ['GET', '/api/gamer/player/my-game-history/?is_advanced=1&is_advanced=0', 400],
  ],
}
