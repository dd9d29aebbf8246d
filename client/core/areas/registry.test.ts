// A new area reaches the router, the start-up, the layout's places and the navigation bar through
// its entry module alone: these tests add one to the list and look for it in each place.
import { describe, expect, it } from 'vitest'
import { defineComponent } from 'vue'
import type { RouteLocationNormalized } from 'vue-router'
import { areas as clientAreas } from '@/areas'
import { buildRoutes } from '../router/routes'
import { defineArea, type Area } from './area'
import { areaGuards, areaPages, areaPrefetch, areaStartups, badgeCounters, bottomBarActions, contextMenus, headerSearch, menuEntriesOf, signedInWork } from './registry'

const QuestPage = defineComponent({ name: 'QuestPage', render: () => null })

// The test area takes a page of "/user": one no area fills yet, or, once every page is filled, one
// the test leaves out of the area that fills it.
const userPages = buildRoutes(undefined, clientAreas)
  .find((r) => r.path === '/user')!
  .children!.map((r) => String(r.name))
const claimed = areaPages(clientAreas)
const guarded = areaGuards(clientAreas)
const freePage = userPages.find((name) => !claimed[name] && !guarded[name]) ?? userPages.find((name) => claimed[name] && !guarded[name])!
const baseAreas: Area[] = clientAreas.map((area) =>
  area.pages && freePage in area.pages ? { ...area, pages: Object.fromEntries(Object.entries(area.pages).filter(([name]) => name !== freePage)) } : area,
)

const quests = defineArea({
  name: 'quests',
  pages: { [freePage]: async () => QuestPage },
  guards: { [freePage]: ['checkauth'] },
  startup: () => undefined,
  badges: { quests: () => 4 },
  menu: { entries: [{ group: 'corner', order: 35, title: 'Квесты', path: '/user/quests', icon: 'fa-scroll', badge: 'quests' }] },
  signedIn: { load: () => undefined },
})

describe('areas plug into the core', () => {
  const list: Area[] = [...baseAreas, quests]

  it('hand their pages and guards to the router', async () => {
    const routes = buildRoutes(undefined, list)
    const user = routes.find((r) => r.path === '/user')!
    expect(freePage).toBeTruthy()
    const page = user.children!.find((r) => r.name === freePage)!
    expect(page.meta?.guards).toEqual(['checkauth'])
    expect(await (page.component as () => Promise<unknown>)()).toBe(QuestPage)
    // Without the area the route is a placeholder again.
    const without = buildRoutes(undefined, baseAreas).find((r) => r.path === '/user')!.children!.find((r) => r.name === freePage)!
    expect(((await (without.component as () => Promise<{ default: { __name?: string } }>)()).default.__name)).toBe('PlaceholderPage')
  })

  it('refuses two areas that claim the same page', () => {
    expect(() => areaPages([quests, { ...quests, name: 'twin' }])).toThrow(`Route "${freePage}" has a page in two areas`)
  })

  it('collect start-up hooks, badges, menu entries and signed-in work from every area', () => {
    expect(areaStartups(list).map((t) => t.name)).toEqual(['games', 'notifications', 'quests'])
    expect(Object.keys(badgeCounters(list)).sort()).toEqual(['friendRequests', 'messages', 'notifications', 'quests'])
    expect(badgeCounters(list).quests()).toBe(4)
    expect(menuEntriesOf('corner', list).map((e) => e.title)).toContain('Квесты')
    expect(signedInWork(list).map((w) => w.area)).toEqual(['social', 'notifications', 'quests'])
    expect(areaGuards(list)['user-notifications']).toEqual(['checkauth'])
  })

  it('fill the layout\'s places from the areas that offer them', () => {
    expect(headerSearch([quests])).toBeNull()
    expect(headerSearch(clientAreas)).toBeTypeOf('function')
    expect(bottomBarActions(clientAreas).map((a) => [a.id, a.shownOn('/user/library'), a.shownOn('/games')])).toEqual([['library-filters', true, false]])
    expect(contextMenus(clientAreas).map((m) => [m.matches('/games/5'), m.matches('/user/library')])).toEqual([[true, false]])
  })
})

describe('early work of several areas for one route', () => {
  it('runs each, even when one before it throws', () => {
    const ran: string[] = []
    const first = defineArea({ name: 'first', prefetch: { 'games-id': () => void ran.push('first') } })
    const broken = defineArea({ name: 'broken', prefetch: { 'games-id': () => { ran.push('broken'); throw new Error('down') } } })
    const last = defineArea({ name: 'last', prefetch: { 'games-id': () => void ran.push('last'), 'user-library': () => void ran.push('library') } })
    const work = areaPrefetch([first, broken, last])
    const to = {} as Parameters<typeof work[string]>[0]
    expect(() => work['games-id'](to, to)).toThrow('down')
    expect(ran).toEqual(['first', 'broken', 'last'])
    expect(Object.keys(work).sort()).toEqual(['games-id', 'user-library'])
  })

  it('returns what the page waits for: every answer given, or nothing when none is', async () => {
    const to = {} as RouteLocationNormalized
    let listDone = false
    const list = new Promise<void>((resolve) => setTimeout(() => { listDone = true; resolve() }, 5))
    const record = defineArea({ name: 'record', prefetch: { 'games-id': () => undefined, 'user-library': () => undefined } })
    const achievements = defineArea({ name: 'achievements', prefetch: { 'games-id': () => list } })
    const work = areaPrefetch([record, achievements])
    expect(work['user-library'](to, to)).toBeUndefined()
    await work['games-id'](to, to)
    expect(listDone).toBe(true)
    const both = areaPrefetch([achievements, defineArea({ name: 'other', prefetch: { 'games-id': () => Promise.reject(new Error('down')) } })])
    await expect(both['games-id'](to, to)).rejects.toThrow('down')
  })
})
