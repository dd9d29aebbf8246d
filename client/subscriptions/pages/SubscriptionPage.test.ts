import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, describe, expect, it } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useUserStore, type UserRecord } from '@/core/stores/user'
import { installWidgets } from '@/core/ui/widgets'
import { freshStoreLayer } from '../../tests/support/pinia'
import SubscriptionPage from './SubscriptionPage.vue'

let wrapper: VueWrapper | null = null
afterEach(() => {
  wrapper?.unmount()
  wrapper = null
})

async function open(user: UserRecord | null) {
  const pinia = freshStoreLayer()
  if (user) useUserStore().setUser(user)
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: SubscriptionPage }] })
  await router.push('/subscription')
  wrapper = mount(SubscriptionPage, { global: { plugins: [pinia, router, { install: installWidgets }] } })
  await flushPromises()
  return wrapper
}

const CARDS = ['plan-free', 'plan-gold', 'plan-silver', 'plan-lifetime'] as const
/** Which cards carry "У тебя сейчас", and which offer their buy button. */
const look = (w: VueWrapper) => ({
  marked: CARDS.filter((card) => w.get(`[data-testid="${card}"]`).find('[data-testid="plan-current"]').exists()),
  buyable: CARDS.filter((card) => w.get(`[data-testid="${card}"]`).find('button').exists()),
})

describe('the marker of the plan the user has', () => {
  it.each([
    ['a visitor', 'plan-free', null],
    ['a player without a subscription', 'plan-free', { nickname: 'p', subscription_info: {} }],
    ['a monthly gold subscriber', 'plan-gold', { nickname: 'p', subscription_info: { id: 1, subscription_type: 'Золотая' } }],
    ['a yearly gold subscriber', 'plan-gold', { nickname: 'p', subscription_info: { id: 2 } }],
    ['a monthly silver subscriber', 'plan-silver', { nickname: 'p', subscription_info: { id: 3 } }],
    ['a yearly silver subscriber given as text', 'plan-silver', { nickname: 'p', subscription_info: { id: '4' } }],
    ['a lifetime owner', 'plan-lifetime', { nickname: 'p', subscription_info: { id: 6 } }],
  ] as const)('%s sees it on %s only, in place of that plan\'s button', async (_who, card, user) => {
    const w = await open(user as UserRecord | null)
    const { marked, buyable } = look(w)
    expect(marked).toEqual([card])
    // Every paid plan but the own one can be bought; the free one never has a button.
    expect(buyable).toEqual(CARDS.filter((c) => c !== 'plan-free' && c !== card))
    expect(w.get('[data-testid="plan-current"]').text()).toBe('У тебя сейчас')
  })
})
