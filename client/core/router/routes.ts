import type { RouteComponent, RouteRecordRaw } from 'vue-router'
import { routePaths, type RoutePath } from './routePaths'
import { placeholderTitle } from './titles'
import type { GuardName } from './guards'
import type { Area } from '../areas/area'
import { areaGuards, areaPages } from '../areas/registry'

type Loader = () => Promise<RouteComponent>

const PlaceholderPage: Loader = () => import('../pages/PlaceholderPage.vue')

/** The core's own pages; the areas bring theirs, and every other route shows a placeholder until its page is built. */
const corePages: Record<string, Loader> = {
  index: () => import('../pages/StartPage.vue'),
  'account-auth': () => import('../pages/SignInPage.vue'),
  'auth-callback': () => import('../pages/AuthCallbackPage.vue'),
  '404': () => import('../pages/NotFoundPage.vue'),
  slug: () => import('../pages/SlugPage.vue'),
}

/** Guards the core's routes name themselves, beyond what they inherit from "/user"; the areas name theirs. */
const coreGuards: Record<string, GuardName[]> = {
  user: ['checkauth'],
  'account-auth': ['checkauth'],
  'auth-callback': [],
}

const withoutLayout = new Set(['index', 'slug'])

/** Route syntax of the router: a trailing "*" on a parameter repeats it over any number of segments. */
function routerPath(path: string): string {
  return path === '/:slug*' ? '/:slug(.*)*' : path
}

interface Attachments {
  pages: Record<string, Loader>
  guards: Record<string, GuardName[]>
}

function record(entry: RoutePath, path: string, { pages, guards }: Attachments): RouteRecordRaw {
  return {
    path,
    name: entry.name,
    component: pages[entry.name] ?? PlaceholderPage,
    meta: {
      guards: guards[entry.name],
      layout: withoutLayout.has(entry.name) ? 'none' : 'default',
      title: placeholderTitle(entry.name),
    },
  }
}

export function buildRoutes(entries: RoutePath[] = routePaths, areas?: readonly Area[]): RouteRecordRaw[] {
  const attached: Attachments = {
    pages: { ...corePages, ...areaPages(areas) },
    guards: { ...coreGuards, ...areaGuards(areas) },
  }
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
        meta: { guards: attached.guards[entry.name], layout: 'default' },
        children: children.map((child) => record(child, child.path.slice('/user/'.length), attached)),
      })
      continue
    }
    routes.push(record(entry, routerPath(entry.path), attached))
  }
  return routes
}
