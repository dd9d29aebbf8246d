import { readFileSync } from 'node:fs'
import { relative, resolve } from 'node:path'
import { flushPromises, mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { defineComponent, h, ref } from 'vue'
import { clientSourceFiles } from '../../build/sources'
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

describe('pages reach the pop-ups only through the wrappers that wait for a host', () => {
  it("no source outside them calls the widget set's toast or confirmation service", () => {
    const client = resolve(__dirname, '../..')
    const wrappers = ['core/ui/useToasts.ts', 'core/confirm/useConfirmAction.ts']
    const files = clientSourceFiles(client)
    // The scan must see the wrappers themselves, or an empty list would pass.
    expect(files.map((f) => relative(client, f))).toEqual(expect.arrayContaining(wrappers))
    const direct = files
      .filter((file) => /from\s*['"]primevue\/use(toast|confirm)['"]/.test(readFileSync(file, 'utf8')))
      .map((file) => relative(client, file))
    expect(direct.sort()).toEqual([...wrappers].sort())
  })
})
