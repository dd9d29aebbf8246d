import { describe, expect, it, vi } from 'vitest'
import { registerContentUpdatePrompt } from './contentUpdate'

// A service worker container whose registration the test drives: an update is found, and the
// installing worker reaches "installed".
function fakeContainer(controlled: boolean, fails = false) {
  const registration = Object.assign(new EventTarget(), { scope: 'https://vantor.example/', installing: null as null | (EventTarget & { state: string }) })
  const container = {
    controller: controlled ? ({} as ServiceWorker) : null,
    register: vi.fn(async () => {
      if (fails) throw new Error('no /sw.js')
      return registration as unknown as ServiceWorkerRegistration
    }),
  }
  const installNewVersion = () => {
    const worker = Object.assign(new EventTarget(), { state: 'installing' })
    registration.installing = worker
    registration.dispatchEvent(new Event('updatefound'))
    worker.state = 'installed'
    worker.dispatchEvent(new Event('statechange'))
  }
  return { container, installNewVersion }
}

function setup(controlled: boolean, answer: boolean, fails = false) {
  const { container, installNewVersion } = fakeContainer(controlled, fails)
  const confirm = vi.fn(() => answer)
  const reload = vi.fn()
  const logger = { log: vi.fn(), error: vi.fn() }
  const done = registerContentUpdatePrompt({ serviceWorker: container, confirm, reload, logger })
  return { container, installNewVersion, confirm, reload, logger, done }
}

describe('registerContentUpdatePrompt', () => {
  it.each([
    { name: 'a new version, accepted', controlled: true, answer: true, asked: true, reloaded: true },
    { name: 'a new version, declined', controlled: true, answer: false, asked: true, reloaded: false },
    { name: 'the first installation', controlled: false, answer: true, asked: false, reloaded: false },
  ])('$name', async ({ controlled, answer, asked, reloaded }) => {
    const s = setup(controlled, answer)
    await s.done
    expect(s.container.register).toHaveBeenCalledWith('/sw.js')
    expect(s.logger.log).toHaveBeenCalledWith('Service Worker registered with scope:', 'https://vantor.example/')
    s.installNewVersion()
    expect(s.confirm.mock.calls).toEqual(asked ? [['Найдена новая версия. Обновить?']] : [])
    expect(s.reload).toHaveBeenCalledTimes(reloaded ? 1 : 0)
  })

  it('logs a failed registration (the desktop shell has no /sw.js) and offers nothing', async () => {
    const s = setup(true, true, true)
    await s.done
    expect(s.logger.error).toHaveBeenCalledWith('Error during service worker registration:', expect.any(Error))
    expect(s.logger.log).not.toHaveBeenCalled()
  })

  it('does nothing where the web view offers no service workers', async () => {
    const logger = { log: vi.fn(), error: vi.fn() }
    await registerContentUpdatePrompt({ serviceWorker: null, logger })
    expect(logger.log).not.toHaveBeenCalled()
    expect(logger.error).not.toHaveBeenCalled()
  })
})
