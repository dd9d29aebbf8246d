// Every call the client makes to the service, by root. Pages import paths from here rather than
// writing them out, so a path changes in one place. Path parameters are URI-encoded, so a value
// taken from an address or a user can never reach another path of the service.
import { serviceRoots } from '../configs'

const seg = (value: string | number): string => encodeURIComponent(String(value))

/** Relative to `baseUrl`, through `useAccountApi` unless noted. */
export const accountEndpoints = {
  user: 'user/',
  userGames: 'user-games/',
  recentGames: 'recent-games/',
  addRating: 'add-rating/',
  willPlayLater: 'will-play-later/',
  pinnedGames: 'pinned-games/',
  gameHistory: 'game-history/',
  gameAchievements: 'game-achievements/',
  gameDetails: 'game-details/',
  allNotes: 'all-notes/',
  createNote: 'create-note/',
  deleteNote: (id: string | number) => `delete-note/${seg(id)}/`,
  myGameHistory: (page: number, isAdvanced: boolean) => `my-game-history/?page=${page}&is_advanced=${isAdvanced}`,
  confirmSteamKey: 'confirm_steam_key/',
  deleteSteamKey: 'delete_steam_key/',
  confirmSteamId: 'confirm_steam_id/',
  checkSteamPrivacy: 'check-steam-privacy/',
  checkPsnPrivacy: 'check-psn-privacy/',
  xbox: (xboxId: string) => `xbox/${seg(xboxId)}/`,
  psn: (psId: string) => `psn/${seg(psId)}/`,
  verifyXboxOtp: (xboxId: string) => `verify_xbox_otp/${seg(xboxId)}/`,
  verifyPsnOtp: (psId: string) => `verify_psn_otp/${seg(psId)}/`,
  myReferals: 'my-referals/',
  checkPayment: 'check-payment/',
} as const

/** Relative to `ssoUrl`; direct calls without authorisation. */
export const ssoEndpoints = {
  login: 'login/',
  callback: 'callback/',
} as const

/** Relative to the notification root; direct calls with `authJsonHeaders` and cookies. */
export const notificationEndpoints = {
  inbox: 'inbox/',
  markRead: (id: string | number) => `inbox/${seg(id)}/read/`,
  readAll: 'inbox/read-all/',
  settings: 'settings/',
  preferences: 'preferences/',
  preferencesReset: 'preferences/reset/',
  registerDevice: 'devices/register/',
  unregisterDevice: 'devices/unregister/',
} as const

/** Relative to the social root, through `chatApiRequest` / `chatApiUpload`. */
export const chatEndpoints = {
  friends: 'friends/',
  friendRequests: 'friends/requests/',
  sendFriendRequest: 'friends/send/',
  acceptFriend: (id: string | number) => `friends/accept/${seg(id)}/`,
  rejectFriend: (id: string | number) => `friends/reject/${seg(id)}/`,
  removeFriend: (id: string | number) => `friends/remove/${seg(id)}/`,
  blockUser: (id: string | number) => `friends/block/${seg(id)}/`,
  unblockUser: (id: string | number) => `friends/unblock/${seg(id)}/`,
  blocked: 'friends/blocked/',
  threads: 'threads/',
  thread: (id: string | number) => `threads/${seg(id)}/`,
  createThread: 'threads/create/',
  threadMessages: (id: string | number, limit = 50, offset = 0) =>
    `threads/${seg(id)}/messages/?limit=${limit}&offset=${offset}`,
  sendMessage: 'messages/send/',
  uploadImage: 'messages/upload-image/',
  uploadGif: 'messages/upload-gif/',
  markMessageRead: (id: string | number) => `messages/${seg(id)}/mark-read/`,
} as const

/** Relative to the support root (paths begin with "/"), through `supportApiRequest`. */
export const supportEndpoints = {
  tickets: '/tickets/',
  ticket: (id: string | number) => `/tickets/${seg(id)}/`,
  ticketMessages: (id: string | number) => `/tickets/${seg(id)}/messages/`,
} as const

/** Relative to the game root; direct calls. */
export const gameEndpoints = {
  search: 'search/',
  publicGame: (id: string | number) => `public/${seg(id)}`,
  publicGameHeader: (id: string | number) => `public/${seg(id)}/header/`,
  publicAchievements: (id: string | number) => `public/${seg(id)}/achievements/`,
  publicAchievementStats: (id: string | number) => `public/${seg(id)}/achievements/stats/`,
  userGame: (id: string | number) => `account/user-game/${seg(id)}/`,
  achievement: (id: string | number) => `public/achievement/${seg(id)}/`,
  achievementComments: (id: string | number) => `public/achievement/${seg(id)}/comments/`,
  deleteComment: (id: string | number) => `public/achievement/comment/${seg(id)}/`,
  replyToComment: (id: string | number) => `public/achievement/comment/${seg(id)}/reply/`,
  commentTypeVote: (id: string | number) => `public/achievement/comment/${seg(id)}/type-vote/`,
} as const

export type GameGroup = 'popular' | 'most-played' | 'rating' | 'recent'

/** Other paths under the service base URL; direct calls. */
export const serviceEndpoints = {
  gamer: (nickname: string) => `/api/gamers/${seg(nickname)}`,
  gamerHistory: (nickname: string, isAdvanced: boolean) =>
    `/api/gamer/${seg(nickname)}/my-game-history/?is_advanced=${isAdvanced}`,
  steamAvatar: (steamId: string) => `/api/get_steam_avatar/${seg(steamId)}/`,
  gameGroup: (group: GameGroup) => `/api/groups-game-${group}`,
  gameGroupSearch: (query: string) => `/api/groups-game-search?query=${encodeURIComponent(query)}`,
  ecosystemWaits: '/api/ecosystem/waits/',
  ecosystemWait: (slug: string) => `/api/ecosystem/waits/${seg(slug)}/`,
  initiatePayment: '/api/account/initiate-payment/',
} as const

/** Relative to `adminUrl`, through `useAdminApi` or `useAdminList`. */
export const adminEndpoints = {
  genres: 'genres/',
  themes: 'themes/',
  perspectives: 'perspectives/',
  visualStyles: 'visual-styles/',
  keywords: 'keywords/',
  franchises: 'franchises/',
  gameSeries: 'game-series/',
  engines: 'engines/',
  developers: 'developers/',
  gamePlatforms: 'game-platforms/',
  ecosystemWaits: 'ecosystem/waits/',
  ecosystemWaitsSummary: 'ecosystem/waits-summary/',
  games: (query = '') => (query ? `games/?${query}` : 'games/'),
  saveGame: 'save-game/',
  igdbCheck: 'igdb-check/',
  deleteGame: 'delete-game/',
  gameAchievements: 'game-achievements/',
  gameCombinedAchievements: 'game-combined-achievements/',
  editAchieve: 'edit-achieve/',
  editParse: 'edit-parse/',
  editInfo: 'edit-info/',
  confirmGame: 'confirm-game/',
  users: 'users/',
  user: (id: string | number) => `users/${seg(id)}/`,
  userGames: (id: string | number) => `users/${seg(id)}/games/`,
  userTimeline: (id: string | number) => `users/${seg(id)}/timeline/`,
  userPayments: (id: string | number) => `users/${seg(id)}/payments/`,
  friendships: 'friendships/',
  achievementsList: 'achievements-list/',
  achievementComments: 'achievement-comments/',
  chatThreads: 'chat/threads/',
  chatThread: (id: string | number) => `chat/threads/${seg(id)}/`,
  chatThreadMessages: (id: string | number) => `chat/threads/${seg(id)}/messages/`,
  cronRuns: 'cron-runs/',
  tokensStatus: 'tokens-status/',
  proxyStatus: 'proxy-status/',
  parseStatus: 'parse-status/',
  parse: (source: string) => `parse/${seg(source)}/`,
  vantorConfig: 'vantor-config/',
  overview: 'overview/',
  payments: 'payments/',
  subscriptions: 'subscriptions/',
  subscriptionTypes: 'subscription-types/',
  affiliates: 'affiliates/',
  notificationsTestMeta: 'notifications-test/meta/',
  notificationsTestAudiencePreview: 'notifications-test/audience-preview/',
  notificationsTestSend: 'notifications-test/send/',
} as const

/** Absolute roots that are not part of the roots record; read at call time like the roots themselves. */
export const apiRoots = {
  account: () => serviceRoots().baseUrl,
  sso: () => serviceRoots().ssoUrl,
  admin: () => serviceRoots().adminUrl,
  server: () => serviceRoots().serverUrl,
  notifications: () => `${serviceRoots().serverUrl}/api/notifications/`,
  chat: () => `${serviceRoots().serverUrl}/api/chat/`,
  support: () => `${serviceRoots().serverUrl}/api/support`,
  game: () => `${serviceRoots().serverUrl}/api/game/`,
} as const

/** Calls that send cookies with the cross-origin request. */
export function sendsCredentials(url: string): boolean {
  return url.startsWith(apiRoots.notifications()) || url.startsWith(`${apiRoots.server()}${serviceEndpoints.ecosystemWaits}`)
}

/** Whether a 401 from this address means the service refused the session itself (the account and admin roots). */
export function speaksForSession(url: string): boolean {
  return url.startsWith(apiRoots.account()) || url.startsWith(apiRoots.admin())
}
