// Pages loaded ahead: what the areas ask for, one page at a time on idle, and only once someone
// is signed in.
import { afterEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, nextTick, ref } from 'vue'
import { areas as clientAreas } from '@/areas'
import { defineArea, type PageLoader } from './area'
import { pagesToWarm } from './registry'
import { loadAhead, warmPagesWhenSignedIn } from './warmup'

const Page = defineComponent({ name: 'Page', render: () => null })

/** An idle wait that the test ends by hand, one moment at a time. */
function handIdle() {
  const waiting: Array<() => void> = []
  return {
    idle: () => new Promise<void>((resolve) => waiting.push(resolve)),
    async release() {
      waiting.shift()?.()
      // The loader runs and its answer settles before the next wait begins.
      for (let i = 0; i < 5; i++) await Promise.resolve()
    },
  }
}

function recordingLoaders(names: string[], failing: string | null = null) {
  const loaded: string[] = []
  const loaders: PageLoader[] = names.map((name) => async () => {
    loaded.push(name)
    if (name === failing) throw new Error('offline')
    return Page
  })
  return { loaded, loaders }
}

afterEach(() => vi.restoreAllMocks())

describe('the pages the areas load ahead', () => {
  it('are the loaders of the pages named, in the areas\' order, each once', async () => {
    const loaded: string[] = []
    const page = (name: string): PageLoader => async () => {
      loaded.push(name)
      return Page
    }
    const games = defineArea({ name: 'games', pages: { 'games-id': page('game'), games: page('catalogue') }, warm: ['games-id'] })
    const progress = defineArea({ name: 'progress', pages: { 'games-id-my-progress': page('progress') }, warm: ['games-id-my-progress', 'games-id'] })
    for (const load of pagesToWarm([games, progress])) await load()
    expect(loaded).toEqual(['game', 'progress'])
  })

  it('must have a page: a name no area fills is refused', () => {
    const typo = defineArea({ name: 'typo', warm: ['games-id-my-progres'] })
    expect(() => pagesToWarm([typo])).toThrow('Route "games-id-my-progres" is to be loaded ahead but no area has its page')
  })

  it('are real pages in the client\'s own areas', () => {
    expect(pagesToWarm(clientAreas).length).toBeGreaterThan(0)
  })
})

describe('loading ahead', () => {
  it('takes one page per idle moment, in order', async () => {
    const { loaded, loaders } = recordingLoaders(['a', 'b', 'c'])
    const hand = handIdle()
    const done = loadAhead(loaders, hand.idle)
    await Promise.resolve()
    expect(loaded).toEqual([])
    await hand.release()
    expect(loaded).toEqual(['a'])
    await hand.release()
    await hand.release()
    await done
    expect(loaded).toEqual(['a', 'b', 'c'])
  })

  it('stops at the first page that fails to load, and says so once', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined)
    const { loaded, loaders } = recordingLoaders(['a', 'b', 'c'], 'b')
    await loadAhead(loaders, async () => undefined)
    expect(loaded).toEqual(['a', 'b'])
    expect(warn).toHaveBeenCalledTimes(1)
  })

  it('waits for someone to sign in, and runs once however often they sign in again', async () => {
    const signedIn = ref(false)
    const { loaded, loaders } = recordingLoaders(['a'])
    const done = warmPagesWhenSignedIn(() => signedIn.value, loaders, async () => undefined)
    await new Promise((resolve) => setTimeout(resolve, 0))
    expect(loaded).toEqual([])
    signedIn.value = true
    await done
    expect(loaded).toEqual(['a'])
    signedIn.value = false
    await nextTick()
    signedIn.value = true
    await new Promise((resolve) => setTimeout(resolve, 0))
    expect(loaded).toEqual(['a'])
  })

  it('starts at once for a session that is already signed in', async () => {
    const { loaded, loaders } = recordingLoaders(['a', 'b'])
    await warmPagesWhenSignedIn(() => true, loaders, async () => undefined)
    expect(loaded).toEqual(['a', 'b'])
  })
})
