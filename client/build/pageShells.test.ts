import { describe, expect, it } from 'vitest'
import { routeNameOf, staticPagePaths } from '../core/router/routePaths'
import { runtimeConfig, scriptSafeJson } from './pageShells'
import { readSettings } from './settings'

describe('page shells', () => {
  it('get one shell per parameterless route, and none for the entry page or parameter routes', () => {
    expect(staticPagePaths).toHaveLength(52)
    expect(new Set(staticPagePaths).size).toBe(staticPagePaths.length)
    for (const path of ['/games', '/user/admin/games', '/auth/callback', '/404', '/subscription/support-us', '/user']) {
      expect(staticPagePaths).toContain(path)
    }
    expect(staticPagePaths.filter((p) => p === '/' || p.includes(':'))).toEqual([])
  })

  it.each([
    ['/', 'index'],
    ['/games/:id/my-progress', 'games-id-my-progress'],
    ['/games/:id/achivements/:slug*', 'games-id-achivements-slug'],
    ['/games/:id/achivements/view/:achievementId', 'games-id-achivements-view-achievementId'],
    ['/user/admin/visual-styles', 'user-admin-visual-styles'],
  ])('name the route %s as %s', (path, name) => {
    expect(routeNameOf(path)).toBe(name)
  })

  it('cannot let a setting close the inline script', () => {
    const settings = readSettings({ VANTOR_FRONT_URL: 'https://x.example/</script><script>alert(1)</script>' })
    const json = scriptSafeJson(runtimeConfig(settings))
    expect(json).not.toMatch(/<\/?script/i)
    expect(JSON.parse(json).public.frontUrl).toBe('https://x.example/</script><script>alert(1)</script>')
  })
})

describe('client settings', () => {
  it('default to the local service and strip trailing slashes', () => {
    expect(readSettings({}).apiBase).toBe('http://127.0.0.1:8765')
    const s = readSettings({ VANTOR_API_BASE: 'https://api.example/', VANTOR_INFO_URL: 'https://info.example//' })
    expect(s.apiBase).toBe('https://api.example')
    expect(s.cdnUrl).toBe('https://api.example/')
    expect(s.infoUrl).toBe('https://info.example')
  })

  it('refuse an unknown persistence medium', () => {
    expect(() => readSettings({ VANTOR_PERSISTED_STORAGE: 'indexedDB' })).toThrow(/VANTOR_PERSISTED_STORAGE/)
  })
})
