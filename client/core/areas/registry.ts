// The core's one view of the areas: everything it needs from them, gathered from the list.
// Each function takes the list as an argument (tests pass their own) and defaults to the client's.
import { areas as clientAreas } from '@/areas'
import type { GuardName } from '../router/guards'
import type { Area, AreaMenuEntry, BottomBarAction, ComponentLoader, ContextMenu, MenuGroupId, PageLoader, RoutePrefetch, SignedInWork } from './area'

export function areaPages(list: readonly Area[] = clientAreas): Record<string, PageLoader> {
  const pages: Record<string, PageLoader> = {}
  for (const area of list) {
    for (const [name, loader] of Object.entries(area.pages ?? {})) {
      if (pages[name]) throw new Error(`Route "${name}" has a page in two areas`)
      pages[name] = loader
    }
  }
  return pages
}

/** The loaders of the pages the areas ask to load ahead, in the areas' order, each once. */
export function pagesToWarm(list: readonly Area[] = clientAreas): PageLoader[] {
  const pages = areaPages(list)
  const names = [...new Set(list.flatMap((a) => a.warm ?? []))]
  return names.map((name) => {
    const loader = pages[name]
    if (!loader) throw new Error(`Route "${name}" is to be loaded ahead but no area has its page`)
    return loader
  })
}

export function areaGuards(list: readonly Area[] = clientAreas): Record<string, GuardName[]> {
  const guards: Record<string, GuardName[]> = {}
  for (const area of list) {
    for (const [name, named] of Object.entries(area.guards ?? {})) guards[name] = [...(guards[name] ?? []), ...named]
  }
  return guards
}

export function areaStartups(list: readonly Area[] = clientAreas): Array<{ name: string; run: () => Promise<void> | void }> {
  return list.filter((a) => a.startup).map((a) => ({ name: a.name, run: a.startup! }))
}

/** The header search box: the first area that offers one. */
export function headerSearch(list: readonly Area[] = clientAreas): ComponentLoader | null {
  return list.find((a) => a.slots?.headerSearch)?.slots?.headerSearch ?? null
}

export function bottomBarActions(list: readonly Area[] = clientAreas): BottomBarAction[] {
  return list.flatMap((a) => a.bottomBar ?? [])
}

export function badgeCounters(list: readonly Area[] = clientAreas): Record<string, () => number> {
  return Object.assign({}, ...list.map((a) => a.badges ?? {}))
}

/** The areas' entries of one menu group, in their order. */
export function menuEntriesOf(group: MenuGroupId, list: readonly Area[] = clientAreas): AreaMenuEntry[] {
  return list.flatMap((a) => (a.menu?.entries ?? []).filter((e) => e.group === group))
}

export function contextMenus(list: readonly Area[] = clientAreas): ContextMenu[] {
  return list.flatMap((a) => (a.menu?.context ? [a.menu.context] : []))
}

export function signedInWork(list: readonly Area[] = clientAreas): Array<SignedInWork & { area: string }> {
  return list.filter((a) => a.signedIn).map((a) => ({ area: a.name, ...a.signedIn! }))
}

type Held = ReturnType<RoutePrefetch>

function bothHeld(first: Held, second: Held): Held {
  if (!first) return second
  if (!second) return first
  return Promise.all([first, second])
}

/**
 * The areas' early work per route name. Several areas may start work for one route (a game's
 * achievement list needs the games area's record and the progress area's list): each runs, even
 * when one before it throws, and the page is held for the answers of all that return one.
 */
export function areaPrefetch(list: readonly Area[] = clientAreas): Record<string, RoutePrefetch> {
  const out: Record<string, RoutePrefetch> = {}
  for (const area of list) {
    for (const [name, work] of Object.entries(area.prefetch ?? {})) {
      const before = out[name]
      out[name] = before
        ? (to, from) => {
            let held: Held = undefined
            let failed = false
            let failure: unknown
            try {
              held = before(to, from)
            } catch (error) {
              failed = true
              failure = error
            }
            const next = work(to, from)
            if (failed) throw failure
            return bothHeld(held, next)
          }
        : work
    }
  }
  return out
}
