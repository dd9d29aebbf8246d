// The pages of the catalogue and of every game section, by route name.
import { defineComponent, h, type Component } from 'vue'
import { GAME_SECTIONS } from './frame/sections'

type Loader = () => Promise<Component>

const wrappers = new Map<string, Component>()

/**
 * Every section gets a component of its own, so moving between sections of a game makes a new
 * page that loads the game again and starts with an expanded header.
 */
function sectionPage(page: Component, route: string): Component {
  let wrapper = wrappers.get(route)
  if (!wrapper) {
    wrapper = defineComponent({ name: `GameSection:${route}`, setup: () => () => h(page, { section: route }) })
    wrappers.set(route, wrapper)
  }
  return wrapper
}

export const gamePages: Record<string, Loader> = {
  games: () => import('./pages/GamesCatalogue.vue').then((m) => m.default),
  ...Object.fromEntries(
    GAME_SECTIONS.filter((s) => s.framePage).map((s): [string, Loader] => [
      s.route,
      () => import('./pages/GameSectionPage.vue').then((m) => sectionPage(m.default, s.route)),
    ]),
  ),
}
