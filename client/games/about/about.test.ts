import { flushPromises, mount } from '@vue/test-utils'
import { describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { installWidgets } from '@/core/ui/widgets'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer } from '../../tests/support/testServer'
import { GAME_SECTIONS } from '../frame/sections'
import { gamePages } from '../routes'
import { aboutPage, isEmptyAbout, namesOf } from './aboutFacts'

const nb = (text: string) => text.replace(/(\d) (?=\d)/g, '$1\u00a0')

const FULL = {
  id: 42,
  title: 'Маяк',
  description: 'Смотритель маяка один на острове.\n\nКаждую ночь свет зовёт корабли.',
  release_year: 2019,
  genres: [{ id: 1, title: 'Приключения' }, { id: 2, title: 'Головоломка' }],
  themes: [{ id: 7, title: 'Мистика' }],
  game_modes: ['Одиночная игра', 'Кооператив'],
  platforms: [
    { platform: 'Steam', game_id_on_platform: '620' },
    { platform: 'PlayStation', game_id_on_platform: 'CUSA1' },
    { platform: 'PlayStation', game_id_on_platform: 'CUSA2' },
  ],
  platform_achievements: { Steam: 51, PlayStation: 1, Xbox: 0 },
  developers: [{ id: 3, title: 'Iron Owl' }],
  publishers: ['Nordic Harbor', { name: 'Blue Fox' }],
  cooperative: true,
  max_players: 4,
  main_completion_hours: 12.5,
  main_extra_hours: 21,
  completionist_hours: 0,
  players_last_week: 28311,
  finish_success_count: 1,
  links: [
    { title: 'Страница в Steam', url: 'https://store.steampowered.com/app/620/' },
    { url: 'https://www.lighthouse.example.org/' },
    { title: 'Скрипт', url: 'javascript:alert(1)' },
    'https://store.steampowered.com/app/620/',
  ],
}

describe('the about page of a game', () => {
  it('builds every part the record has', () => {
    const page = aboutPage(FULL)
    expect(page.description).toEqual(['Смотритель маяка один на острове.', 'Каждую ночь свет зовёт корабли.'])
    expect(page.tags).toEqual([
      { key: 'genres', title: 'Жанры', tags: ['Приключения', 'Головоломка'] },
      { key: 'themes', title: 'Темы', tags: ['Мистика'] },
      { key: 'modes', title: 'Режимы', tags: ['Одиночная игра', 'Кооператив'] },
    ])
    // Each platform once, the counts' plural agreeing, a platform known only from the counts too.
    expect(page.platforms).toEqual([
      { name: 'Steam', icon: 'fa-brands fa-steam', achievements: '51 достижение' },
      { name: 'PlayStation', icon: 'fa-brands fa-playstation', achievements: '1 достижение' },
      { name: 'Xbox', icon: 'fa-brands fa-xbox', achievements: '0 достижений' },
    ])
    expect(page.facts.map((f) => [f.label, f.value])).toEqual([
      ['Год выхода', '2019'],
      ['Разработчик', 'Iron Owl'],
      ['Издатели', 'Nordic Harbor, Blue Fox'],
      ['Вместе', 'можно играть вместе, до 4 игроков'],
      ['Играли на этой неделе', nb('28 311 чел.')],
      ['Прошли игру', '1 чел.'],
    ])
    // A fraction of an hour with the decimal comma; a zero time is no time at all.
    expect(page.playTimes.map((f) => [f.label, f.value])).toEqual([
      ['Основной сюжет', '12,5 часа'],
      ['С дополнительными заданиями', '21 час'],
    ])
    // Only web addresses, each once; a link without a title is named by its host.
    expect(page.links).toEqual([
      { title: 'Страница в Steam', url: 'https://store.steampowered.com/app/620/' },
      { title: 'lighthouse.example.org', url: 'https://www.lighthouse.example.org/' },
    ])
  })

  it('leaves out everything the record lacks, down to an empty page', () => {
    const bare = aboutPage({ id: 1, title: 'Без данных', description: '  ', genres: [], themes: null, release_year: 0, cooperative: false, links: 'нет' })
    expect(bare).toEqual({ description: [], tags: [], platforms: [], facts: [], playTimes: [], links: [] })
    expect(isEmptyAbout(bare)).toBe(true)
    expect(isEmptyAbout(aboutPage({ id: 1, title: 'Год', release_year: '2004' }))).toBe(false)
  })

  it('reads names from strings and from records, without blanks or repeats', () => {
    expect(namesOf(['A', { title: 'B' }, { name: 'C' }, { title: '' }, null, 'A', 7])).toEqual(['A', 'B', 'C', '7'])
    expect(namesOf('A')).toEqual([])
  })
})

describe('the sections of a game page', () => {
  const server = withTestServer()

  async function openSection(route: string, record: Record<string, unknown>) {
    server.on('GET /api/game/public/42', { status: 200, body: record })
    server.on('GET /api/game/public/42/achievements/stats/', { status: 200, body: {} })
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const section = GAME_SECTIONS.find((s) => s.route === route)!
    const path = `/games/42${{ 'games-id-about-the-game': '/about-the-game', 'games-id-walkthrough': '/walkthrough', 'games-id-community-coop': '/community/coop', 'games-id-content-and-news': '/content-and-news' }[route]}`
    const router = createRouter({
      history: createMemoryHistory(),
      routes: [{ path: '/games/:id/:rest(.*)*', component: await gamePages[section.route]() }],
    })
    await router.push(path)
    const wrapper = mount({ template: '<RouterView />' }, { global: { plugins: [freshStoreLayer(), router, { install: installWidgets }] }, attachTo: document.body })
    await vi.waitFor(() => expect(wrapper.find('.game-section__heading').exists()).toBe(true))
    await flushPromises()
    return wrapper
  }

  it('"Об игре" shows the record as a page, never as JSON', async () => {
    const w = await openSection('games-id-about-the-game', FULL)
    await vi.waitFor(() => expect(w.find('[data-testid="game-about"]').exists()).toBe(true))
    expect(w.get('[data-testid="about-description"]').text()).toContain('Каждую ночь свет зовёт корабли.')
    expect(w.get('[data-testid="about-links"] a').attributes()).toMatchObject({ href: 'https://store.steampowered.com/app/620/', target: '_blank' })
    expect(w.find('pre').exists()).toBe(false)
    expect(w.text()).not.toMatch(/[{}"]/)
    w.unmount()
  })

  it.each(['games-id-content-and-news', 'games-id-walkthrough', 'games-id-community-coop'])(
    '%s says it is coming and leads back to the progress and the achievements',
    async (route) => {
      const w = await openSection(route, FULL)
      await vi.waitFor(() => expect(w.find('[data-testid="section-soon"]').exists()).toBe(true))
      const soon = w.get('[data-testid="section-soon"]')
      expect(soon.text()).toContain('Раздел скоро появится')
      expect(soon.findAll('a').map((a) => [a.text(), a.attributes('href')])).toEqual([
        ['Мой прогресс', '/games/42/my-progress'],
        ['Достижения', '/games/42/achivements'],
      ])
      expect(w.find('pre').exists()).toBe(false)
      expect(w.text()).not.toContain('"title"')
      w.unmount()
    },
  )
})
