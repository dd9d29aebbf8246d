import { mount } from '@vue/test-utils'
import PrimeVue from 'primevue/config'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { defineComponent, h, nextTick } from 'vue'
import { useServiceBase } from '../../tests/support/testServer'
import type { GameHeaderRecord } from '../model/types'
import GameLayout from './GameLayout.vue'
import { headerBackground, headerVideo, videoPoster } from './headerMedia'
import { bugReportPrefill, headerFacts, headerTitle } from './headerTexts'

const API = 'http://service.test'

beforeEach(() => useServiceBase(API))

describe('content margin under the header', () => {
  // A header that reports whatever height the test gives it.
  let report: (height: number) => void = () => {}
  const FakeHeader = defineComponent({
    emits: ['height-change'],
    setup(_props, { emit }) {
      report = (height) => emit('height-change', height)
      emit('height-change', 450)
      return () => h('header')
    },
  })

  const initialWidth = window.innerWidth
  afterEach(() => {
    window.innerWidth = initialWidth
  })

  async function marginAt(width: number, headerHeight: number): Promise<string> {
    window.innerWidth = width
    const wrapper = mount(GameLayout, {
      props: { gameData: { id: 1, title: 'Игра' }, loading: false },
      global: { plugins: [PrimeVue], stubs: { GameHeader: FakeHeader } },
    })
    report(headerHeight)
    await nextTick()
    return wrapper.get('[data-testid="game-content"]').attributes('style') ?? ''
  }

  it.each([
    [768, 450, '490px'],
    [768, 60, '100px'],
    [500, 60, '100px'],
    [769, 450, '465px'],
    [1280, 60, '75px'],
    [1280, 20, '75px'],
    [1280, 84, '99px'],
  ])('window %i px, header %i px → %s', async (width, height, margin) => {
    expect(await marginAt(width, height)).toContain(`margin-top: ${margin}`)
  })

  it('follows the window when it is resized', async () => {
    window.innerWidth = 1280
    const wrapper = mount(GameLayout, {
      props: { gameData: { id: 1 }, loading: false },
      global: { plugins: [PrimeVue], stubs: { GameHeader: FakeHeader } },
    })
    window.innerWidth = 700
    window.dispatchEvent(new Event('resize'))
    await nextTick()
    expect(wrapper.get('[data-testid="game-content"]').attributes('style')).toContain('margin-top: 490px')
    wrapper.unmount()
  })

  it('shows only the skeleton while the game loads', () => {
    const wrapper = mount(GameLayout, {
      props: { gameData: {}, loading: true },
      slots: { default: 'содержимое' },
      global: { plugins: [PrimeVue], stubs: { GameHeader: FakeHeader } },
    })
    expect(wrapper.find('[data-testid="game-skeleton"]').exists()).toBe(true)
    expect(wrapper.text()).not.toContain('содержимое')
    expect(wrapper.find('header').exists()).toBe(false)
  })
})

describe('header texts', () => {
  it.each([
    [{ id: 12, title: 'Harbor Lights' }, 'Баг в игре: Harbor Lights', 'Игра: Harbor Lights (ID 12)\n\nОписание проблемы:\n'],
    [{ id: 12 }, 'Баг в игре: игра', 'Игра: игра (ID 12)\n\nОписание проблемы:\n'],
    [{ title: 'Без номера' }, 'Баг в игре: Без номера', 'Игра: Без номера\n\nОписание проблемы:\n'],
  ])('bug report for %j', (game, subject, message) => {
    expect(bugReportPrefill(game)).toEqual({ category: 'bug', subject, message })
  })

  it('writes the year apart, or inside the community title', () => {
    const game = { id: 1, title: 'Harbor' }
    expect(headerTitle(game, { release_year: 2019 }, false)).toEqual({ text: 'Harbor', year: '(2019)' })
    expect(headerTitle(game, { release_year: 2019 }, true)).toEqual({ text: 'Сообщество Harbor (2019)', year: null })
    expect(headerTitle(game, null, true)).toEqual({ text: 'Сообщество Harbor', year: null })
  })

  it('lists only the facts the record has', () => {
    const texts = (header: GameHeaderRecord) => headerFacts(header).map((f) => f.text)
    expect(texts({ cooperative: true, main_completion_hours: 12, players_last_week: 40, finish_success_count: 3 })).toEqual([
      'можно играть вместе',
      '≈ 12 ч. на прохождение',
      '40 чел играют',
      '3 чел прошли',
    ])
    expect(texts({ cooperative: false, finish_success_count: 0, players_last_week: 0 })).toEqual(['0 чел играют'])
  })
})

describe('header media', () => {
  const game = { id: 1, title: 'Игра', image: '/media/covers/1.svg' }

  it.each([
    [{ ...game, big_image: '/big.svg' }, { hero_image: { full: '/full.svg', thumbnail: '/thumb.svg' } }, `${API}/big.svg`],
    [game, { hero_image: { full: '/full.svg', thumbnail: '/thumb.svg' } }, `${API}/full.svg`],
    [game, { hero_image: { thumbnail: 'https://cdn.test/thumb.svg' } }, 'https://cdn.test/thumb.svg'],
    [game, null, ''],
  ])('background for %j and %j', (g, header, expected) => {
    expect(headerBackground(g, header as GameHeaderRecord | null)).toBe(expected)
  })

  it('plays a video given as text or as an object with `video` or only `url`', () => {
    expect(headerVideo({ hero_video: '/v.mp4' })).toEqual({ src: `${API}/v.mp4` })
    expect(headerVideo({ hero_video: { video: '/a.mp4', url: '/b.mp4', name: 'Трейлер' } })).toMatchObject({ src: `${API}/a.mp4`, name: 'Трейлер' })
    expect(headerVideo({ hero_video: { url: '/b.mp4' } })).toMatchObject({ src: `${API}/b.mp4` })
    expect(headerVideo({ hero_video: { name: 'без адреса' } })).toBeNull()
    expect(headerVideo({})).toBeNull()
  })

  it('takes the poster from the video, then the pictures, then the cover', () => {
    const video = { src: 'x' }
    expect(videoPoster({ ...video, thumbnail: '/t.svg' }, { ...game, big_image: '/big.svg' }, null)).toBe(`${API}/t.svg`)
    expect(videoPoster(video, { ...game, big_image: '/big.svg' }, { hero_image: { full: '/full.svg' } })).toBe(`${API}/big.svg`)
    expect(videoPoster(video, game, { hero_image: { thumbnail: '/thumb.svg' } })).toBe(`${API}/thumb.svg`)
    expect(videoPoster(video, game, null)).toBe(`${API}/media/covers/1.svg`)
  })
})
