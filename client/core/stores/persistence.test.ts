import { defineStore } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ref } from 'vue'
import { freshStoreLayer as reload } from '../../tests/support/pinia'
import { useServiceBase } from '../../tests/support/testServer'
import { useAuthStore } from './auth'
import { readCookie } from './cookies'
import { useUserStore } from './user'

function clearCookies() {
  for (const entry of document.cookie.split(';')) {
    const name = entry.split('=')[0].trim()
    if (name) document.cookie = `${name}=; path=/; max-age=0`
  }
}

const usePrefs = defineStore('prefs', () => ({ theme: ref('light'), sizes: ref<number[]>([]) }), { persist: true })
const useTabs = defineStore('tabs', () => ({ tab: ref(0) }), { persist: { storage: 'sessionStorage' } })
const useNamed = defineStore('friends', () => ({ list: ref<string[]>([]) }), { persist: { key: 'friends-store', storage: 'localStorage' } })
const useVolatile = defineStore('volatile', () => ({ n: ref(0) }))

beforeEach(() => {
  localStorage.clear()
  sessionStorage.clear()
  clearCookies()
  useServiceBase('http://127.0.0.1:8765')
})
afterEach(() => vi.restoreAllMocks())

describe('session stores survive a reload', () => {
  it('keeps the token and the user record in local storage under "auth" and "user"', () => {
    reload()
    useAuthStore().setToken('tok-9')
    useUserStore().setUser({ nickname: 'player', is_staff: false })

    expect(JSON.parse(localStorage.getItem('auth')!)).toEqual({ isAuthenticated: true, accessToken: 'tok-9' })
    expect(JSON.parse(localStorage.getItem('user')!)).toEqual({ user: { nickname: 'player', is_staff: false } })

    reload()
    expect(useAuthStore().accessToken).toBe('tok-9')
    expect(useAuthStore().isAuthenticated).toBe(true)
    expect(useUserStore().user.nickname).toBe('player')
  })

  it('forgets them after logout and reset', () => {
    reload()
    useAuthStore().setToken('tok-9')
    useUserStore().setUser({ nickname: 'player' })
    useAuthStore().logout()
    useUserStore().$reset()

    reload()
    expect(useAuthStore().accessToken).toBeNull()
    expect(useAuthStore().isAuthenticated).toBe(false)
    expect(useUserStore().user).toEqual({})
  })
})

describe('media', () => {
  it.each([
    ['cookies', () => readCookie('prefs')],
    ['localStorage', () => localStorage.getItem('prefs')],
    ['sessionStorage', () => sessionStorage.getItem('prefs')],
  ])('a store without a medium of its own follows the configured default (%s)', (storage, read) => {
    useServiceBase('http://127.0.0.1:8765', { persistedState: { storage, debug: false, cookieOptions: {} } })
    reload()
    usePrefs().theme = 'dark'
    expect(JSON.parse(read()!)).toEqual({ theme: 'dark', sizes: [] })
    reload()
    expect(usePrefs().theme).toBe('dark')
  })

  it('writes the cookie as URI-encoded JSON for the whole site', () => {
    reload()
    usePrefs().theme = 'тёмная; ночь'
    expect(document.cookie).toContain(`prefs=${encodeURIComponent(JSON.stringify({ theme: 'тёмная; ночь', sizes: [] }))}`)
    expect(JSON.parse(readCookie('prefs')!)).toEqual({ theme: 'тёмная; ночь', sizes: [] })
  })

  it('uses a named store key and a named medium', () => {
    reload()
    useNamed().list = ['a']
    useTabs().tab = 3
    expect(localStorage.getItem('friends-store')).toBe('{"list":["a"]}')
    expect(sessionStorage.getItem('tabs')).toBe('{"tab":3}')
    expect(readCookie('friends')).toBeNull()
  })

  it('leaves stores that did not opt in alone', () => {
    reload()
    useVolatile().n = 5
    reload()
    expect(useVolatile().n).toBe(0)
    expect(localStorage.length + sessionStorage.length).toBe(0)
    expect(readCookie('volatile')).toBeNull()
  })
})

describe('failures', () => {
  it.each(['{not json', '[1,2]', 'null'])('a corrupt saved state %j leaves the initial state', (saved) => {
    localStorage.setItem('auth', saved)
    reload()
    expect(useAuthStore().accessToken).toBeNull()
    useAuthStore().setToken('fresh')
    expect(JSON.parse(localStorage.getItem('auth')!).accessToken).toBe('fresh')
  })

  it.each([
    [false, 0],
    [true, 2],
  ])('storage that refuses reads and writes keeps the store in memory (debug %s logs %i times)', (debug, warnings) => {
    useServiceBase('http://127.0.0.1:8765', { persistedState: { storage: 'localStorage', debug, cookieOptions: {} } })
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    vi.stubGlobal('localStorage', {
      getItem: () => {
        throw new Error('SecurityError')
      },
      setItem: () => {
        throw new Error('QuotaExceededError')
      },
    })
    try {
      reload()
      const prefs = usePrefs()
      expect(() => {
        prefs.theme = 'dark'
      }).not.toThrow()
      expect(prefs.theme).toBe('dark')
      expect(warn).toHaveBeenCalledTimes(warnings)
    } finally {
      vi.unstubAllGlobals()
    }
  })
})
