// The navigation bar's menus and the rules that mark entries active and groups open.

import type { AreaMenuEntry, MenuGroup, MenuGroupId } from '../areas/area'
import { contextMenus, menuEntriesOf } from '../areas/registry'

export type { MenuEntry, MenuGroup } from '../areas/area'

/** The name of a badge count; the areas declare the counts. */
export type BadgeKind = string

// Entries of sections that have no area of their own yet; each moves into its area when it comes.
const coreEntries: AreaMenuEntry[] = [
  { group: 'corner', order: 10, title: 'Актуальное', path: '/user/dashboard', icon: 'fa-bolt', badge: 'friendRequests' },
  { group: 'public', order: 20, title: 'Жанры и темы', path: '/genres-themes', icon: 'fa-masks-theater' },
  { group: 'public', order: 30, title: 'Сообщества', path: '/communities', icon: 'fa-people-group' },
  { group: 'public', order: 40, title: 'Игроки', path: '/players', icon: 'fa-users' },
  { group: 'public', order: 50, title: 'Ищем тиммейта', path: '/team-search', icon: 'fa-handshake' },
  { group: 'public', order: 60, title: 'Активности', path: '/activities', icon: 'fa-calendar-days' },
  { group: 'public', order: 70, title: 'Общение', path: '/communication', icon: 'fa-comment-dots' },
  { group: 'public', order: 80, title: 'Помощь и прохождение', path: '/guides', icon: 'fa-life-ring' },
  { group: 'public', order: 90, title: 'Новости', path: '/news', icon: 'fa-newspaper' },
]

const groupHeads: Array<Omit<MenuGroup, 'entries'> & { id: MenuGroupId }> = [
  { id: 'corner', title: 'Твой Уголок', icon: 'fa-house-user', link: '/user/dashboard' },
  { id: 'public', title: 'Публичная зона', icon: 'fa-globe', link: null },
]

/** The main menu from the core's own entries and the areas' ones, each group in the entries' order. */
export function buildMainMenu(areaEntries: (group: MenuGroupId) => AreaMenuEntry[] = menuEntriesOf): MenuGroup[] {
  return groupHeads.map((head) => ({
    ...head,
    entries: [...coreEntries.filter((e) => e.group === head.id), ...areaEntries(head.id)]
      .sort((a, b) => a.order - b.order)
      .map(({ title, path, icon, badge }) => (badge ? { title, path, icon, badge } : { title, path, icon })),
  }))
}

export const mainMenu: MenuGroup[] = buildMainMenu()

/** The menu an area shows instead of the main menu on this address (the game menu), if any. */
export function contextMenuFor(path: string) {
  return contextMenus().find((menu) => menu.matches(path)) ?? null
}

/** The menu set for a path: an area's own menu where it has one, unless the user chose the main menu. */
export function menusFor(path: string, mainMenuChosen: boolean): MenuGroup[] {
  const context = contextMenuFor(path)
  return context && !mainMenuChosen ? context.groups(path) : mainMenu
}

/** One trailing "/" removed, except from "/" itself. */
export function normalizePath(path: string): string {
  return path.length > 1 && path.endsWith('/') ? path.slice(0, -1) : path
}

/** An entry is active on its own path and below it. An entry without an address is never active. */
export function isActivePath(current: string, target: string | null): boolean {
  if (!target) return false
  const here = normalizePath(current)
  const there = normalizePath(target)
  return here === there || here.startsWith(`${there}/`)
}

export function isGroupActive(group: MenuGroup, current: string): boolean {
  return isActivePath(current, group.link) || group.entries.some((e) => isActivePath(current, e.path))
}

/** The groups that open when the path changes: the active ones. */
export function expandedOnArrival(groups: MenuGroup[], current: string): Set<string> {
  return new Set(groups.filter((g) => isGroupActive(g, current)).map((g) => g.id))
}

/** A click on a group header: that group flips, every other one closes. */
export function toggleGroup(expanded: Set<string>, id: string): Set<string> {
  return expanded.has(id) ? new Set() : new Set([id])
}
