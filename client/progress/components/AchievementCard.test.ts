import { mount } from '@vue/test-utils'
import { describe, expect, it, onTestFinished } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import type { Achievement } from '../list/types'
import AchievementCard from './AchievementCard.vue'

const achievement = (id: number, icon: string): Achievement => ({ id, title: `Достижение ${id}`, icon, achieved: false }) as Achievement
const anyRoute = () => createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: { render: () => null } }] })
const comment = (id: number) => ({ id, content: `Совет ${id}`, created_at: '2026-12-01T10:00:00Z', user: { nickname: 'player' } })

describe('an achievement card', () => {
  it('handed another achievement, drops the last icon at once and shows the new one', async () => {
    const router = anyRoute()
    const props = { achievement: achievement(1, 'first.png'), platform: 'Steam', gameId: '5', showHidden: false, owned: true, openType: undefined, preview: undefined }
    const card = mount(AchievementCard, { props, global: { plugins: [router] } })
    const before = card.get('img').element
    await card.setProps({ achievement: achievement(2, 'second.png') })
    const after = card.get('img').element as HTMLImageElement
    expect(after).not.toBe(before)
    expect(after.getAttribute('src')).toContain('second.png')
    expect(card.get('h4').text()).toContain('Достижение 2')
    card.unmount()
  })

  it('opens the achievement\'s page in the client from its links, and says how many comments are left there', async () => {
    const router = anyRoute()
    await router.push('/games/5/achivements/steam')
    const props = {
      achievement: { ...achievement(7, 'seven.png'), comment_summary: { total: 7, types: {}, has_comments: true } } as Achievement,
      platform: 'Steam', gameId: '5', showHidden: false, owned: true, openType: 'all',
      preview: { loading: false, failed: false, comments: [1, 2, 3, 4, 5].map(comment) },
    }
    const card = mount(AchievementCard, { props, global: { plugins: [router] }, attachTo: document.body })
    const links = card.findAll('a[href="/games/5/achivements/view/7"]')
    expect(links.map((l) => l.text())).toEqual(['', 'Ещё 2 комментария на странице достижения'])

    // A click with Ctrl is the browser's (a new tab): the client stays where it is.
    const ctrl = new MouseEvent('click', { button: 0, ctrlKey: true, cancelable: true, bubbles: true })
    links[0].element.dispatchEvent(ctrl)
    expect(ctrl.defaultPrevented).toBe(false)
    expect(router.currentRoute.value.fullPath).toBe('/games/5/achivements/steam')

    await links[1].trigger('click', { button: 0 })
    await router.isReady()
    await new Promise((resolve) => setTimeout(resolve, 0))
    expect(router.currentRoute.value.fullPath).toBe('/games/5/achivements/view/7')
    card.unmount()
  })

  it('locks a secret one with the client\'s own placeholder picture until secrets are shown', async () => {
    // The service on an origin of its own, as the desktop client has it.
    ;(globalThis as { __VANTOR_CONFIG__?: unknown }).__VANTOR_CONFIG__ = { public: { apiBase: 'https://api.vantor.example' } }
    onTestFinished(() => {
      delete (globalThis as { __VANTOR_CONFIG__?: unknown }).__VANTOR_CONFIG__
    })
    const secret = { ...achievement(9, 'nine.png'), hidden: true } as Achievement
    const props = { achievement: secret, platform: 'Steam', gameId: '5', showHidden: false, owned: true, openType: undefined, preview: undefined }
    const card = mount(AchievementCard, { props, global: { plugins: [anyRoute()] } })
    expect(card.get('h4').text()).toBe('Это скрытое достижение')
    expect(card.get('img').attributes('src')).toBe('/img/no_image.png')
    await card.setProps({ showHidden: true })
    expect(card.get('h4').text()).toContain('Достижение 9')
    expect(card.get('img').attributes('src')).toBe('https://api.vantor.example/nine.png')
    card.unmount()
  })
})
