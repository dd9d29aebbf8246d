import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { closeBrowser, newPage } from '../support/browser.js'
import { startService, type RunningService } from '../support/service.js'

let service: RunningService

beforeAll(async () => {
  service = await startService()
})

afterAll(async () => {
  await closeBrowser()
  await service?.stop()
})

describe('web listener of the local service', () => {
  it.each(['/', '/games/123', '/games/123/'])('answers %s with the page shell pointing at the service', async (path) => {
    const res = await fetch(service.webBase + path)
    expect(res.status).toBe(200)
    expect(res.headers.get('content-type')).toMatch(/^text\/html/)
    const html = await res.text()
    expect(html).toContain('<div id="app">')
    expect(html).toContain('window.__VANTOR_CONFIG__=')
    expect(html).toContain(service.apiBase)
  })

  it('runs the client in Chromium on a deep link, with its scripts served as JavaScript', async () => {
    const page = await newPage()
    const scripts: { url: string; status: number; type: string }[] = []
    const pageErrors: string[] = []
    page.on('response', (res) => {
      if (res.request().resourceType() === 'script') {
        scripts.push({ url: res.url(), status: res.status(), type: res.headers()['content-type'] ?? '' })
      }
    })
    page.on('pageerror', (err) => pageErrors.push(err.message))

    const res = await page.goto(service.webBase + '/games/123', { waitUntil: 'load' })
    expect(res?.status()).toBe(200)
    expect(new URL(page.url()).pathname).toBe('/games/123')

    const apiBase = await page.evaluate(
      () => (window as unknown as { __VANTOR_CONFIG__: { public: { apiBase: string } } }).__VANTOR_CONFIG__.public.apiBase,
    )
    expect(apiBase).toBe(service.apiBase)

    // The client mounts into #app: anything rendered there proves the module graph loaded.
    await page.waitForFunction(() => (document.querySelector('#app')?.childElementCount ?? 0) > 0, undefined, {
      timeout: 20_000,
    })
    const own = scripts.filter((s) => s.url.startsWith(service.webBase))
    expect(own.length).toBeGreaterThan(0)
    for (const s of own) {
      expect(s.status, s.url).toBe(200)
      expect(s.type, s.url).toMatch(/^text\/javascript/)
    }
    expect(pageErrors).toEqual([])
  })
})
