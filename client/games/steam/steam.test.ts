import { flushPromises, mount } from '@vue/test-utils'
import PrimeVue from 'primevue/config'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { fakeShell, type FakeShell } from '@/core/desktop/fakeShell'
import { stopWatchingInstalledSteamApps, useInstalledSteamApps, watchInstalledSteamApps } from './installedSteamApps'
import SteamPlayButton from './SteamPlayButton.vue'
import { steamAppIdOf } from './steamVariant'
import { useSteamPlay } from './useSteamPlay'

const toasts = vi.hoisted(() => ({ add: vi.fn() }))
vi.mock('@/core/ui/useToasts', () => ({ useToasts: () => toasts }))

let shell: FakeShell | null = null
function installShell(installed: () => unknown, launch: (args: Record<string, unknown>) => unknown = () => null) {
  shell = fakeShell({ 'steam.installedApps': () => installed(), 'steam.launchApp': (args) => launch(args) })
  shell.install()
  return shell
}

afterEach(() => {
  shell?.remove()
  shell = null
  stopWatchingInstalledSteamApps()
  toasts.add.mockReset()
  vi.restoreAllMocks()
})

const GAME = { id: 42, title: 'Harbor', platforms: [{ platform: 'PlayStation', game_id_on_platform: 'CUSA1' }, { platform: 'Steam', game_id_on_platform: '570' }] }

describe('the Steam variant of a game', () => {
  it.each([
    ['the Steam variant among others', GAME, '570'],
    ['a numeric id', { platforms: [{ platform: 'Steam', game_id_on_platform: 730 }] }, '730'],
    ['no Steam variant', { platforms: [{ platform: 'Xbox', game_id_on_platform: '9' }] }, null],
    ['an id that is not an app id', { platforms: [{ platform: 'Steam', game_id_on_platform: '570/../x' }] }, null],
    ['an empty id', { platforms: [{ platform: 'Steam', game_id_on_platform: '' }] }, null],
    ['a platform named otherwise', { platforms: [{ platform: 'steam', game_id_on_platform: '570' }] }, null],
    ['no platforms', { id: 1 }, null],
    ['platforms that are not a list', { platforms: 'Steam' }, null],
  ])('%s', (_name, game, expected) => {
    expect(steamAppIdOf(game)).toBe(expected)
  })
})

describe('the installed Steam games', () => {
  it('are read when the client starts in the shell and again each time the window is shown', async () => {
    let ids = ['570']
    const fake = installShell(() => ids)
    await watchInstalledSteamApps(window)
    expect([...useInstalledSteamApps().value]).toEqual(['570'])

    ids = ['570', '730']
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true })
    document.dispatchEvent(new Event('visibilitychange'))
    Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true })
    document.dispatchEvent(new Event('visibilitychange'))
    await vi.waitFor(() => expect([...useInstalledSteamApps().value]).toEqual(['570', '730']))
    expect(fake.calls.filter((c) => c.command === 'steam.installedApps')).toHaveLength(2)
    // Starting again changes nothing: one watch.
    await watchInstalledSteamApps(window)
    expect(fake.calls).toHaveLength(2)
  })

  it('stay empty in a browser and when the shell cannot read them', async () => {
    await watchInstalledSteamApps(window)
    expect(useInstalledSteamApps().value.size).toBe(0)

    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    installShell(() => Promise.reject('Command steam.installedApps not found'))
    await watchInstalledSteamApps(window)
    expect(useInstalledSteamApps().value.size).toBe(0)
    expect(warn).toHaveBeenCalled()
  })
})

describe('"Играть" on a game page', () => {
  async function mountButton(appId = '570') {
    const wrapper = mount(SteamPlayButton, { props: { appId, title: 'Harbor' }, global: { plugins: [PrimeVue] } })
    await flushPromises()
    return wrapper
  }

  it('is offered for an installed Steam game and starts exactly that app through the shell', async () => {
    const fake = installShell(() => ['570'])
    await watchInstalledSteamApps(window)
    expect(useSteamPlay(GAME).value).toBe('570')

    const wrapper = await mountButton()
    const button = wrapper.get('[data-testid="steam-play"]')
    expect(button.text()).toBe('Играть')
    expect(button.find('.fa-steam').exists()).toBe(true)
    await button.trigger('click')
    await vi.waitFor(() => expect(toasts.add).toHaveBeenCalled())
    expect(fake.calls.filter((c) => c.command === 'steam.launchApp')).toEqual([{ command: 'steam.launchApp', args: { appId: '570' } }])
    expect(toasts.add.mock.calls[0][0]).toMatchObject({ severity: 'success', detail: '«Harbor» откроется в Steam' })
  })

  it('says so when Steam could not be started', async () => {
    installShell(() => ['570'], () => Promise.reject('Steam could not be started: no handler'))
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const wrapper = await mountButton()
    await wrapper.get('[data-testid="steam-play"]').trigger('click')
    await vi.waitFor(() => expect(toasts.add).toHaveBeenCalled())
    expect(toasts.add.mock.calls[0][0]).toMatchObject({ severity: 'error', summary: 'Не удалось запустить игру' })
  })

  it.each([
    ['a game that is not installed', ['730'], GAME],
    ['a game without a Steam variant', ['570'], { id: 7, platforms: [{ platform: 'Xbox', game_id_on_platform: '570' }] }],
  ])('is not offered for %s', async (_name, installed, game) => {
    installShell(() => installed)
    await watchInstalledSteamApps(window)
    expect(useSteamPlay(game).value).toBeNull()
  })

  it('is not offered in a browser', async () => {
    await watchInstalledSteamApps(window)
    expect(useSteamPlay(GAME).value).toBeNull()
  })
})
