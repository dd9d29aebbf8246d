// What an area of the client (games, library, social, notifications, …) brings to the core. Each
// area folder has one entry module, `area.ts`, whose default export is made with `defineArea`;
// the list of areas (client/areas.ts) names them, and the core loops over that list. The core
// itself never imports anything from inside an area.
import type { Component } from 'vue'
import type { RouteComponent, RouteLocationNormalized } from 'vue-router'
import type { GuardName } from '../router/guards'

export type PageLoader = () => Promise<RouteComponent>
export type ComponentLoader = () => Promise<Component | { default: Component }>

export interface MenuEntry {
  title: string
  /** Empty when the address cannot be built (a game menu on a non-numeric id). */
  path: string
  icon: string
  /** The name of a badge count (declared by an area) shown beside the entry. */
  badge?: string
}

export interface MenuGroup {
  id: string
  title: string
  icon: string
  /** The group header's own link, if it has one. */
  link: string | null
  entries: MenuEntry[]
}

/** The navigation bar's menu groups an area may add entries to. */
export type MenuGroupId = 'corner' | 'public'

export interface AreaMenuEntry {
  group: MenuGroupId
  /** Place in the group: entries are shown by this number, lowest first. */
  order: number
  title: string
  path: string
  icon: string
  /** The name of a badge (declared by this or another area) shown beside the entry. */
  badge?: string
}

/** Menu groups that replace the main menu on some addresses (the game menu on game pages). */
export interface ContextMenu {
  matches: (path: string) => boolean
  groups: (path: string) => MenuGroup[]
  /** The button that switches between this menu and the main menu. */
  switchLabels: { toMain: string; back: string }
}

/** A button of the mobile bottom bar, shown on some addresses. */
export interface BottomBarAction {
  id: string
  icon: string
  label: string
  shownOn: (path: string) => boolean
  pressed: () => boolean
  toggle: () => void
}

/** What an area loads while someone is signed in, for the navigation bar. */
export interface SignedInWork {
  /** Once on sign-in (and at start when already signed in). Failures are the area's to log. */
  load?: () => Promise<void> | void
  /** Repeated while signed in. */
  poll?: { everyMs: number; run: () => Promise<void> | void }
  /** On sign-out: empties what `load` filled. */
  reset?: () => void
}

export interface Area {
  /** The folder's name. */
  name: string
  /** Pages by route name; routes without a page show a placeholder. */
  pages?: Record<string, PageLoader>
  /** Guards named by routes themselves, by route name (beyond what "/user" gives its children). */
  guards?: Record<string, GuardName[]>
  /** Runs once at start, after the stores restored their state and before the first navigation. */
  startup?: () => Promise<void> | void
  /** Components for the layout's places. */
  slots?: {
    /** The search box at the top of the navigation bar. */
    headerSearch?: ComponentLoader
  }
  bottomBar?: BottomBarAction[]
  /** Counts shown as badges on menu entries, by badge name. */
  badges?: Record<string, () => number>
  menu?: { entries?: AreaMenuEntry[]; context?: ContextMenu }
  signedIn?: SignedInWork
  /**
   * Route name → work started as soon as a navigation to that route passed its guards, before the
   * page's code has loaded: the page's first call, so that the call and the loading overlap. The
   * page takes the answer over or asks again; `from` tells a move inside the same page (a new tab or
   * platform) that needs nothing. It must not throw; the router ignores it if it does. Work that
   * returns its answer's promise asks the router to hold the new page back until that answer is
   * in, for a moment at most, so the page is drawn once, with its data, not empty first.
   */
  prefetch?: Record<string, RoutePrefetch>
  /**
   * Route names of the pages players open most (pages of any area). Once someone is signed in and
   * the client is idle, their code is loaded ahead, one page at a time, so that the first visit
   * waits for its data and its drawing only.
   */
  warm?: string[]
}

/** A route's early work: nothing to wait for, or the answer the page is held for. */
export type RoutePrefetch = (to: RouteLocationNormalized, from: RouteLocationNormalized) => void | Promise<unknown>

/** Declares an area; only here for the type check at the place where the area is written. */
export function defineArea(area: Area): Area {
  return area
}
