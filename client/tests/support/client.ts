// The whole client mounted as it starts: widget set, store layer and router, on one address.
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import type { Pinia } from 'pinia'
import { vi } from 'vitest'
import { createMemoryHistory, type Router } from 'vue-router'
import App from '../../core/App.vue'
import { DEVICE_KEY } from '../../core/device'
import { createAppRouter } from '../../core/router'
import { installWidgets } from '../../core/ui/widgets'
import { freshStoreLayer } from './pinia'

export interface MountedClient {
  router: Router
  pinia: Pinia
  wrapper: VueWrapper
}

export async function mountClient(path: string, options: { isMobile?: boolean } = {}): Promise<MountedClient> {
  const pinia = freshStoreLayer()
  const router = createAppRouter(createMemoryHistory())
  await router.push(path)
  const wrapper = mount(App, {
    global: {
      plugins: [pinia, router, { install: installWidgets }],
      provide: { [DEVICE_KEY as symbol]: { isMobile: options.isMobile ?? false, mobileLayout: options.isMobile ?? false } },
    },
    attachTo: document.body,
  })
  // The layout is loaded on demand; wait until it (or a page without it) is on screen.
  await vi.waitFor(() => {
    if (!wrapper.find('.layout').exists() && !wrapper.find('main').exists()) throw new Error('client not rendered yet')
  }, { timeout: 10_000 })
  await flushPromises()
  return { router, pinia, wrapper: wrapper as VueWrapper }
}
