import type { RouteComponent, RouteRecordRaw } from 'vue-router'
import { routePaths, type RoutePath } from './routePaths'
import { placeholderTitle } from './titles'
import type { GuardName } from './guards'
import { gamePages } from '@/games/routes'

type Loader = () => Promise<RouteComponent>

const PlaceholderPage: Loader = () => import('../pages/PlaceholderPage.vue')

/** Pages that exist; every other route shows a placeholder until its page is built. */
const pages: Record<string, Loader> = {
  index: () => import('../pages/StartPage.vue'),
  'account-auth': () => import('../pages/SignInPage.vue'),
  'auth-callback': () => import('../pages/AuthCallbackPage.vue'),
  'user-dashboard': () => import('../pages/DashboardPlaceholder.vue'),
  'user-library': () => import('@/library/pages/LibraryPage.vue'),
  '404': () => import('../pages/NotFoundPage.vue'),
  slug: () => import('../pages/SlugPage.vue'),
  ...gamePages,
}

/** Guards named by routes themselves, beyond what they inherit from "/user". */
const ownGuards: Record<string, GuardName[]> = {
  user: ['checkauth'],
  'account-auth': ['checkauth'],
  'auth-callback': [],
  'user-friends': ['checkauth'],
  'user-messages': ['checkauth'],
  'user-messages-threadId': ['checkauth'],
  'user-notifications': ['checkauth'],
}

const withoutLayout = new Set(['index', 'slug'])

/** Route syntax of the router: a trailing "*" on a parameter repeats it over any number of segments. */
function routerPath(path: string): string {
  return path === '/:slug*' ? '/:slug(.*)*' : path
}

function record(entry: RoutePath, path: string): RouteRecordRaw {
  return {
    path,
    name: entry.name,
    component: pages[entry.name] ?? PlaceholderPage,
    meta: {
      guards: ownGuards[entry.name],
      layout: withoutLayout.has(entry.name) ? 'none' : 'default',
      title: placeholderTitle(entry.name),
    },
  }
}

export function buildRoutes(entries: RoutePath[] = routePaths): RouteRecordRaw[] {
  const userEntry = entries.find((e) => e.path === '/user')
  const children = entries.filter((e) => e.path.startsWith('/user/'))
  const routes: RouteRecordRaw[] = []
  for (const entry of entries) {
    if (entry.path.startsWith('/user/')) continue
    if (entry === userEntry) {
      routes.push({
        path: '/user',
        name: entry.name,
        component: () => import('../pages/NestedView.vue'),
        meta: { guards: ownGuards[entry.name], layout: 'default' },
        children: children.map((child) => record(child, child.path.slice('/user/'.length))),
      })
      continue
    }
    routes.push(record(entry, routerPath(entry.path)))
  }
  return routes
}
