import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it } from 'vitest'
import { useUserStore } from './user'

describe('user store', () => {
  beforeEach(() => setActivePinia(createPinia()))

  it.each([
    ['a key the service echoed', 'ABCDEF0123456789abcdef0123456789', true],
    ['the masked mark', '********', true],
    ['no key', '', false],
  ])('keeps only whether a Steam key is stored: %s', (_name, key, mark) => {
    const store = useUserStore()
    store.setUser({ nickname: 'player', steam_key: key })
    expect(store.user.steam_key).toBe(mark)
    expect(JSON.stringify(store.user)).not.toContain('ABCDEF')
  })
})
