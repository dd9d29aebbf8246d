import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { fakeShell, type FakeShell } from '../desktop/fakeShell'
import { installWidgets } from '../ui/widgets'
import DesktopUpdaterBanner from './DesktopUpdaterBanner.vue'
import { useDesktopUpdater } from './useDesktopUpdater'

const OFFER = { rid: 3, currentVersion: '0.1.9', version: '0.2.0', body: 'Новая библиотека игр', rawJson: {} }

// The download the banner started: the test plays the shell's events and then ends it.
interface Download {
  event(index: number, message: unknown): void
  end(index: number): void
  finish(): void
  fail(error: string): void
}

let shell: FakeShell
let offers: Array<typeof OFFER | null | Error>
let download: Download | null
let wrapper: VueWrapper | null

function shellWith(): FakeShell {
  return fakeShell({
    'updater.checkUpdate': () => {
      const next = offers.length > 1 ? offers.shift()! : offers[0]
      if (next instanceof Error) throw next.message
      return next
    },
    'updater.downloadAndInstallUpdate': (args, s) =>
      new Promise((resolve, reject) => {
        download = {
          event: (index, message) => s.send(args.onEvent, { index, message }),
          end: (index) => s.send(args.onEvent, { index, end: true }),
          finish: () => resolve(null),
          fail: (error) => reject(error),
        }
      }),
    'resources.closeResource': () => null,
    'process.restartApp': () => new Promise(() => {}), // the program ends; no answer comes
  })
}

// The interface modules load on first use: let those imports and what follows them finish.
async function settle(): Promise<void> {
  await vi.dynamicImportSettled()
  await flushPromises()
}

async function mountBanner(): Promise<VueWrapper> {
  wrapper = mount(DesktopUpdaterBanner, { global: { plugins: [{ install: installWidgets }] }, attachTo: document.body })
  await settle()
  return wrapper
}

const commands = () => shell.calls.map((c) => c.command)
const installButton = (w: VueWrapper) => w.find('.update-banner__install')
const laterButton = (w: VueWrapper) => w.find('.update-banner__later')

beforeEach(() => {
  offers = [OFFER]
  download = null
  wrapper = null
  shell = shellWith()
  shell.install()
})

afterEach(() => {
  wrapper?.unmount()
  shell.remove()
  document.body.innerHTML = ''
  vi.restoreAllMocks()
})

describe('DesktopUpdaterBanner', () => {
  it('shows the offered version and its notes, and releases the update the check found', async () => {
    const w = await mountBanner()
    expect(w.find('[data-testid="update-banner"]').exists()).toBe(true)
    expect(w.find('.update-banner__title').text()).toBe('Доступно обновление до версии 0.2.0')
    expect(w.find('[data-testid="update-version"]').text()).toBe('0.2.0')
    expect(w.find('[data-testid="update-notes"]').text()).toBe('Новая библиотека игр')
    expect(installButton(w).text()).toBe('Установить')
    expect(laterButton(w).text()).toBe('Позже')
    expect(commands()).toEqual(['updater.checkUpdate', 'resources.closeResource'])
  })

  it.each([
    { name: 'no newer version', offer: null, warned: false },
    { name: 'a failed check', offer: new Error('Could not fetch a valid release JSON from the remote'), warned: true },
  ])('stays hidden after $name', async ({ offer, warned }) => {
    offers = [offer]
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    const w = await mountBanner()
    expect(w.find('[data-testid="update-banner"]').exists()).toBe(false)
    expect(warn.mock.calls).toEqual(warned ? [['[updater] Check failed:', 'Could not fetch a valid release JSON from the remote']] : [])
  })

  it('installs with progress from the announced length, then restarts', async () => {
    const w = await mountBanner()
    await installButton(w).trigger('click')
    await settle()
    expect(commands().slice(2)).toEqual(['updater.checkUpdate', 'updater.downloadAndInstallUpdate'])
    expect(installButton(w).text()).toBe('Скачивание 0%')
    expect(installButton(w).attributes('disabled')).toBeDefined()
    expect(laterButton(w).attributes('disabled')).toBeDefined()
    expect(w.find('[data-testid="update-progress"]').exists()).toBe(false)

    download!.event(0, { event: 'Started', data: { contentLength: 2000 } })
    download!.event(1, { event: 'Progress', data: { chunkLength: 500 } })
    await settle()
    expect(installButton(w).text()).toBe('Скачивание 25%')
    expect(w.find('[data-testid="update-progress"]').attributes('style')).toContain('width: 25%')

    download!.event(3, { event: 'Finished' }) // early: held back until index 2 arrived
    download!.event(2, { event: 'Progress', data: { chunkLength: 1333 } })
    await settle()
    expect(installButton(w).text()).toBe('Скачивание 100%')
    download!.end(4)
    download!.finish()
    await settle()
    expect(commands().at(-1)).toBe('process.restartApp')
  })

  it('without an announced length stays at 0 % and draws no bar until the download finishes', async () => {
    const w = await mountBanner()
    await installButton(w).trigger('click')
    await settle()
    download!.event(0, { event: 'Started', data: { contentLength: null } })
    download!.event(1, { event: 'Progress', data: { chunkLength: 4096 } })
    await settle()
    expect(installButton(w).text()).toBe('Скачивание 0%')
    expect(w.find('[data-testid="update-progress"]').exists()).toBe(false)
    download!.event(2, { event: 'Finished' })
    await settle()
    expect(installButton(w).text()).toBe('Скачивание 100%')
    expect(w.find('[data-testid="update-progress"]').attributes('style')).toContain('width: 100%')
  })

  it('after a failed installation logs it and offers both buttons again, starting again from 0 %', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const w = await mountBanner()
    await installButton(w).trigger('click')
    await settle()
    download!.event(0, { event: 'Started', data: { contentLength: 10 } })
    download!.event(1, { event: 'Progress', data: { chunkLength: 10 } })
    download!.fail('signature verification failed: the package does not match its signature')
    await settle()
    expect(error.mock.calls).toEqual([['[updater] Install failed:', 'signature verification failed: the package does not match its signature']])
    expect(w.find('[data-testid="update-banner"]').exists()).toBe(true)
    expect(installButton(w).text()).toBe('Установить')
    expect(installButton(w).attributes('disabled')).toBeUndefined()
    expect(laterButton(w).attributes('disabled')).toBeUndefined()
    expect(commands()).not.toContain('process.restartApp')

    await installButton(w).trigger('click')
    await settle()
    expect(installButton(w).text()).toBe('Скачивание 0%')
  })

  it('does nothing when the second check no longer offers an update', async () => {
    offers = [OFFER, null]
    const w = await mountBanner()
    await installButton(w).trigger('click')
    await settle()
    expect(commands()).not.toContain('updater.downloadAndInstallUpdate')
    expect(installButton(w).text()).toBe('Установить')
  })

  it('"Позже" hides the banner until the next check, which a new layout runs again', async () => {
    const w = await mountBanner()
    await laterButton(w).trigger('click')
    expect(w.find('[data-testid="update-banner"]').exists()).toBe(false)
    w.unmount()
    const again = await mountBanner()
    expect(again.find('[data-testid="update-banner"]').exists()).toBe(true)
  })
})

describe('useDesktopUpdater outside the desktop shell', () => {
  it('checks, installs and dismisses nothing and loads no interface module', async () => {
    shell.remove()
    const loadUpdater = vi.fn()
    const loadProcess = vi.fn()
    const updater = useDesktopUpdater({ loadUpdater, loadProcess })
    await updater.checkForUpdates()
    await updater.installUpdate()
    updater.updateAvailable.value = true
    updater.dismissUpdate()
    expect(updater.updateAvailable.value).toBe(true)
    expect(updater.isChecking.value).toBe(false)
    expect(updater.isDownloading.value).toBe(false)
    expect(loadUpdater).not.toHaveBeenCalled()
    expect(loadProcess).not.toHaveBeenCalled()
  })
})
