import { flushPromises, mount } from '@vue/test-utils'
import PrimeVue from 'primevue/config'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { fakeShell, type FakeShell } from '@/core/desktop/fakeShell'
import StartWithSessionSetting from './StartWithSessionSetting.vue'

const toasts = vi.hoisted(() => ({ add: vi.fn() }))
vi.mock('@/core/ui/useToasts', () => ({ useToasts: () => toasts }))

let shell: FakeShell | null = null
afterEach(() => {
  shell?.remove()
  shell = null
  toasts.add.mockReset()
  vi.restoreAllMocks()
})

function withShell(offeredInTray: boolean, failSet = false) {
  let enabled = false
  shell = fakeShell({
    'autostart.state': () => ({ enabled, offeredInTray }),
    'autostart.set': (args) => {
      if (failSet) return Promise.reject('cannot write the entry')
      enabled = args.enabled === true
      return { enabled, offeredInTray }
    },
  })
  shell.install()
  return shell
}

/** Mounts the setting and waits until it asked the shell, when there is one (the bridge code loads first). */
const switchedOn = (wrapper: { find(selector: string): { exists(): boolean } }) => wrapper.find('.p-toggleswitch-checked').exists()

async function mountSetting() {
  const wrapper = mount(StartWithSessionSetting, { global: { plugins: [PrimeVue] }, attachTo: document.body })
  if (shell) await vi.waitFor(() => expect(shell!.calls.length).toBeGreaterThan(0))
  await flushPromises()
  return wrapper
}

describe('starting with the session on the settings tab', () => {
  it('is offered in the shell without a tray, and switching it turns the shell\'s setting on and off', async () => {
    const fake = withShell(false)
    const wrapper = await mountSetting()
    expect(wrapper.text()).toContain('Запускать при входе')
    expect(switchedOn(wrapper)).toBe(false)

    const sets = () => fake.calls.filter((c) => c.command === 'autostart.set')
    await wrapper.get('input#start-with-session').trigger('change')
    await vi.waitFor(() => expect(sets()).toHaveLength(1))
    await flushPromises()
    expect(switchedOn(wrapper)).toBe(true)
    await wrapper.get('input#start-with-session').trigger('change')
    await vi.waitFor(() => expect(sets()).toHaveLength(2))
    await flushPromises()
    expect(switchedOn(wrapper)).toBe(false)
    expect(fake.calls.filter((c) => c.command === 'autostart.set').map((c) => c.args)).toEqual([{ enabled: true }, { enabled: false }])
    wrapper.unmount()
  })

  it('keeps the switch where the setting is when the shell cannot change it, and says so', async () => {
    withShell(false, true)
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const wrapper = await mountSetting()
    await wrapper.get('input#start-with-session').trigger('change')
    await vi.waitFor(() => expect(toasts.add).toHaveBeenCalledWith(expect.objectContaining({ severity: 'error' })))
    await flushPromises()
    expect(switchedOn(wrapper)).toBe(false)
    wrapper.unmount()
  })

  it.each([
    ['with a tray, whose menu has the item', () => withShell(true)],
    ['in a browser', () => null],
  ])('is not offered %s', async (_name, setUp) => {
    setUp()
    const wrapper = await mountSetting()
    expect(wrapper.find('[data-testid="start-with-session"]').exists()).toBe(false)
    wrapper.unmount()
  })
})
