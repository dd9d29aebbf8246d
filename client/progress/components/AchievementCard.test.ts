import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import type { Achievement } from '../list/types'
import AchievementCard from './AchievementCard.vue'

const achievement = (id: number, icon: string): Achievement => ({ id, title: `Достижение ${id}`, icon, achieved: false }) as Achievement

describe('an achievement card', () => {
  it('handed another achievement, drops the last icon at once and shows the new one', async () => {
    const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: { render: () => null } }] })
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
})
