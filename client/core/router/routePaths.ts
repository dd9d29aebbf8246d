// The client's addresses as plain data: the router attaches pages to these names, and the build
// writes one page shell for every address without parameters so that a direct load starts the client.

export interface RoutePath {
  name: string
  path: string
}

const publicSections = ['news', 'guides', 'players', 'activities', 'communities', 'team-search', 'communication', 'genres-themes']
const gameSections = ['about-the-game', 'content-and-news', 'walkthrough']
const communitySections = ['coop', 'topics', 'talks', 'events', 'tournaments']
const userPages = ['dashboard', 'library', 'friends', 'messages', 'notifications', 'gamerCard', 'profile']
const adminPages = [
  'genres', 'themes', 'perspectives', 'visual-styles', 'keywords', 'franchises', 'series', 'engines', 'developers',
  'game-platforms', 'ecosystem', 'games', 'users', 'achievements', 'comments', 'friendships', 'chat', 'cron', 'tokens',
  'parsing', 'vantor-config', 'dashboard', 'notifications-test', 'payments', 'subscriptions', 'subscription-types',
  'affiliates',
]

/** Route name from a path: the segments joined by "-", parameters without their colon and modifiers. */
export function routeNameOf(path: string): string {
  if (path === '/') return 'index'
  return path
    .split('/')
    .filter(Boolean)
    .map((segment) => segment.replace(/^:/, '').replace(/[*+?]$/, ''))
    .join('-')
}

function entry(path: string): RoutePath {
  return { name: routeNameOf(path), path }
}

export const routePaths: RoutePath[] = [
  entry('/'),
  entry('/welcome'),
  entry('/about'),
  ...publicSections.map((s) => entry(`/${s}`)),
  entry('/account/auth'),
  entry('/auth/callback'),
  entry('/games'),
  entry('/games/:id'),
  ...gameSections.map((s) => entry(`/games/:id/${s}`)),
  entry('/games/:id/community'),
  ...communitySections.map((s) => entry(`/games/:id/community/${s}`)),
  entry('/games/:id/my-progress'),
  entry('/games/:id/my-notes'),
  entry('/games/:id/achivements/:slug*'),
  entry('/games/:id/achivements/view/:achievementId'),
  entry('/gamers/:nickname'),
  entry('/subscription'),
  entry('/subscription/support-us'),
  entry('/subscription/confirmation'),
  entry('/user'),
  ...userPages.map((s) => entry(`/user/${s}`)),
  entry('/user/messages/:threadId'),
  ...adminPages.map((s) => entry(`/user/admin/${s}`)),
  entry('/user/admin/users/:id'),
  entry('/user/admin/chat/:id'),
  entry('/user/admin/parsing/:source'),
  entry('/404'),
  { name: 'slug', path: '/:slug*' },
]

/** Addresses that get a page shell of their own: every route without parameters, except the entry page. */
export const staticPagePaths: string[] = routePaths
  .map((r) => r.path)
  .filter((p) => p !== '/' && !p.includes(':'))
