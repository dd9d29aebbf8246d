import { flushPromises } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { fakeShell, type FakeShell } from '@/core/desktop/fakeShell'
import { REFERRAL_KEY } from '@/core/session/referral'
import { mountClient, type MountedClient } from '../../tests/support/client'
import { withTestServer } from '../../tests/support/testServer'

const server = withTestServer()
let client: MountedClient | null = null

beforeEach(() => {
  localStorage.clear()
  server.on('GET /api/ecosystem/waits/', { status: 200, body: { radio: { mine: true, count: 3 }, wiki: { mine: false, count: 0 } } })
})
afterEach(() => {
  client?.wrapper.unmount()
  client = null
})

async function open(path: string) {
  client = await mountClient(path)
  await vi.waitFor(() => {
    if (!client!.wrapper.find('.welcome').exists()) throw new Error('page not shown yet')
  })
  // The page loads its wait lists once; each test starts from that answer.
  await vi.waitFor(() => expect(server.received.some((r) => r.path === '/api/ecosystem/waits/')).toBe(true))
  await flushPromises()
  return client.wrapper
}

const signInLinks = (w: Awaited<ReturnType<typeof open>>) =>
  w.findAll('a').filter((a) => ['Войти в Хаб', 'Поехали'].includes(a.text())).map((a) => a.attributes('href'))

describe('the landing page', () => {
  it('keeps a trimmed referral code and carries it, encoded, in both sign-in links', async () => {
    const w = await open('/welcome?ref=%20%20друг%20и%20я%26co%20')
    expect(localStorage.getItem(REFERRAL_KEY)).toBe('друг и я&co')
    const expected = `/account/auth?ref=${encodeURIComponent('друг и я&co')}`
    expect(signInLinks(w)).toEqual([expected, expected])
  })

  it.each([['/welcome?ref='], ['/welcome?ref=%20%20'], ['/welcome']])('changes nothing for %s', async (path) => {
    localStorage.setItem(REFERRAL_KEY, 'earlier')
    const w = await open(path)
    expect(localStorage.getItem(REFERRAL_KEY)).toBe('earlier')
    expect(signInLinks(w)).toEqual(['/account/auth', '/account/auth'])
  })

  it('shows the wait lists it loaded: a count only above 0, and no wait button on the live project', async () => {
    const w = await open('/welcome')
    await vi.waitFor(() => expect(w.text()).toContain('Я уже жду'))
    const buttons = w.findAll('.wait-button')
    // Nine projects, one of them live; the invitation card has no list.
    expect(buttons).toHaveLength(8)
    const mine = buttons.filter((b) => b.attributes('aria-pressed') === 'true')
    expect(mine).toHaveLength(1)
    expect(mine[0].find('.wait-button__count').text()).toBe('3')
    const others = buttons.filter((b) => b.attributes('aria-pressed') === 'false')
    expect(others.map((b) => b.text())).toEqual(Array(7).fill('Очень жду'))
  })

  describe('the web install button', () => {
    let shell: FakeShell | null = null
    afterEach(() => {
      shell?.remove()
      shell = null
    })

    const offerInstall = async () => {
      const offer = Object.assign(new Event('beforeinstallprompt', { cancelable: true }), {
        prompt: async () => {},
        userChoice: Promise.resolve({ outcome: 'accepted' as const }),
      })
      window.dispatchEvent(offer)
      await flushPromises()
      return offer
    }

    it('is offered in a browser that can install the page, and goes once installed', async () => {
      const w = await open('/welcome')
      expect(w.text()).not.toContain('Вантор Вэб')
      const offer = await offerInstall()
      expect(offer.defaultPrevented).toBe(true)
      const button = w.findAll('button').find((b) => b.text().includes('Вантор Вэб'))
      expect(button?.attributes('title')).toBe('Установить Вантор Вэб как PWA')
      await button!.trigger('click')
      await flushPromises()
      expect(w.text()).not.toContain('Вантор Вэб')
    })

    it('is never shown inside the desktop shell', async () => {
      shell = fakeShell({})
      shell.install()
      const w = await open('/welcome')
      await offerInstall()
      expect(w.text()).not.toContain('Вантор Вэб')
    })
  })
})
