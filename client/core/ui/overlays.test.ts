import { flushPromises, mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { defineComponent, h, ref } from 'vue'
import { isOverlayWanted, useOverlayHost, whenOverlayReady } from './overlays'

// A host like the layout's: present while `shown` is true.
const shown = ref(false)
const Host = defineComponent({
  setup() {
    useOverlayHost('toast')
    return () => h('div', { class: 'host' })
  },
})
const Layout = defineComponent({ render: () => (shown.value ? h(Host) : null) })

describe('overlay hosts', () => {
  it('asks for a host on the first request and holds requests until one is mounted', async () => {
    const wrapper = mount(Layout)
    expect(isOverlayWanted('toast')).toBe(false)

    let delivered = 0
    void whenOverlayReady('toast').then(() => delivered++)
    void whenOverlayReady('toast').then(() => delivered++)
    await flushPromises()
    expect(isOverlayWanted('toast')).toBe(true)
    expect(isOverlayWanted('confirm')).toBe(false)
    expect(delivered).toBe(0)

    shown.value = true
    await flushPromises()
    expect(delivered).toBe(2)

    // With a host mounted, a request goes through at once.
    await whenOverlayReady('toast')

    // A host that is gone receives nothing: the next request waits for the next host.
    shown.value = false
    await flushPromises()
    void whenOverlayReady('toast').then(() => delivered++)
    await flushPromises()
    expect(delivered).toBe(2)
    shown.value = true
    await flushPromises()
    expect(delivered).toBe(3)
    wrapper.unmount()
  })
})
