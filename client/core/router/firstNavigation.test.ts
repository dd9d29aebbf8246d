import { describe, expect, it } from 'vitest'
import { createRouter, createWebHistory } from 'vue-router'
import { keepAddressPoppedDuringStart } from './firstNavigation'

describe('an address popped to while the first navigation waits', () => {
  it('is followed once the router is ready, instead of being replaced by the start address', async () => {
    window.history.replaceState(null, '', '/')
    let startupDone!: () => void
    const startup = new Promise<void>((resolve) => (startupDone = resolve))
    const page = { render: () => null }
    const router = createRouter({ history: createWebHistory(), routes: [{ path: '/', component: page }, { path: '/games/:id/achivements', component: page }] })
    router.beforeEach(() => startup.then(() => true))
    const follow = keepAddressPoppedDuringStart(router)
    void router.push('/')
    // What the desktop shell does with a link for the running window.
    window.history.pushState(null, '', '/games/42/achivements?from=link')
    window.dispatchEvent(new PopStateEvent('popstate', { state: null }))
    startupDone()
    await follow()
    expect(router.currentRoute.value.fullPath).toBe('/games/42/achivements?from=link')
  })
})
