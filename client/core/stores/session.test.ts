import { defineStore } from 'pinia'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { ref } from 'vue'
import { sessionCheck, useAuthStore } from './auth'
import { freshStoreLayer } from '../../tests/support/pinia'
import { endSession, onSessionEnd, registerUserBoundStore } from './session'
import { useUserStore } from './user'

// A store of a later feature, registering itself the way every user-bound store does.
const useGames = defineStore(
  'games',
  () => {
    const list = ref<number[]>([])
    return { list, $reset: () => (list.value = []) }
  },
  { persist: { storage: 'localStorage' } },
)
registerUserBoundStore('games', () => useGames().$reset())

beforeEach(() => {
  localStorage.clear()
  freshStoreLayer()
})

describe('endSession', () => {
  it('clears every user-bound store, in memory and in storage, and stops user-bound timers', () => {
    useAuthStore().setToken('tok')
    useUserStore().setUser({ nickname: 'first-user' })
    useGames().list = [1, 2, 3]
    const stopPoll = vi.fn()
    onSessionEnd(stopPoll)

    endSession()

    expect(useAuthStore().$state).toEqual({ isAuthenticated: false, accessToken: null })
    expect(useUserStore().user).toEqual({})
    expect(useGames().list).toEqual([])
    expect(JSON.parse(localStorage.getItem('games')!)).toEqual({ list: [] })
    expect(JSON.parse(localStorage.getItem('user')!)).toEqual({ user: {} })
    expect(stopPoll).toHaveBeenCalledTimes(1)
  })

  it('clears the saved state of a store the page never opened', () => {
    localStorage.setItem('games', JSON.stringify({ list: [7] }))
    endSession()
    expect(JSON.parse(localStorage.getItem('games')!)).toEqual({ list: [] })
  })

  it('goes on past a reset that throws, and listeners can leave', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    registerUserBoundStore('broken', () => {
      throw new Error('boom')
    })
    const stop = vi.fn()
    const leave = onSessionEnd(stop)
    useAuthStore().setToken('tok')
    try {
      endSession()
      expect(useAuthStore().accessToken).toBeNull()
      expect(stop).toHaveBeenCalledTimes(1)
      leave()
      endSession()
      expect(stop).toHaveBeenCalledTimes(1)
    } finally {
      registerUserBoundStore('broken', () => {})
    }
  })
})

describe('sessionCheck', () => {
  it.each([
    ['the same session', (auth: ReturnType<typeof useAuthStore>) => auth.setToken('tok'), true],
    ['after a sign-out', () => endSession(), false],
    ['after another account signed in', (auth: ReturnType<typeof useAuthStore>) => auth.setToken('other'), false],
  ])('says whether an answer still belongs here: %s', (_name, change, belongs) => {
    const auth = useAuthStore()
    auth.setToken('tok')
    const stillOurs = sessionCheck()
    change(auth)
    expect(stillOurs()).toBe(belongs)
  })
})
