import { getCurrentScope, onScopeDispose, ref, toValue, watch, type MaybeRefOrGetter, type Ref } from 'vue'
import { useRoute } from 'vue-router'
import { showPageError } from '@/core/errors/pageError'
import { currentToken } from '@/core/stores/auth'
import { fetchAchievementStats, fetchLibraryEntry, fetchPublicGame } from '../api/gameApi'
import { EMPTY_ACHIEVEMENT_STATS, type AchievementStats, type GameRecord, type LibraryEntry } from '../model/types'

export const GAME_NOT_FOUND = 'Игра не найдена'

export interface GamePageCalls {
  publicGame: (id: string) => Promise<GameRecord>
  libraryEntry: (id: string) => Promise<LibraryEntry & { error?: unknown }>
  achievementStats: (id: string) => Promise<AchievementStats>
}

export interface GamePageOptions {
  /** The game id; the route's `id` parameter by default. */
  id?: MaybeRefOrGetter<string | undefined>
  calls?: Partial<GamePageCalls>
}

export interface GamePage {
  gameData: Ref<GameRecord>
  gameUserData: Ref<LibraryEntry>
  achievementsStats: Ref<AchievementStats | Record<string, never>>
  loading: Ref<boolean>
}

const defaultCalls: GamePageCalls = {
  publicGame: fetchPublicGame,
  libraryEntry: fetchLibraryEntry,
  achievementStats: fetchAchievementStats,
}

function routeId(): () => string | undefined {
  const route = useRoute()
  return () => {
    const id = route.params.id
    return typeof id === 'string' ? id : undefined
  }
}

function softError(value: unknown): unknown {
  if (value === null || typeof value !== 'object') return undefined
  return (value as { error?: unknown }).error ?? undefined
}

/**
 * The data every game section loads: the public record, the signed-in user's library entry and
 * the achievement statistics, one call after another. Answers that arrive for an id the page has
 * left (or after the page is gone) are dropped, so one game's data never shows on another's page.
 */
export function useGamePage(options: GamePageOptions = {}): GamePage {
  const calls = { ...defaultCalls, ...options.calls }
  const idSource = options.id ?? routeId()

  const gameData = ref<GameRecord>({})
  const gameUserData = ref<LibraryEntry>({})
  const achievementsStats = ref<AchievementStats | Record<string, never>>({})
  const loading = ref(true)

  let generation = 0

  async function load(id: string, mine: number): Promise<void> {
    const current = () => mine === generation

    try {
      const game = await calls.publicGame(id)
      if (!current()) return
      gameData.value = game ?? {}
      loading.value = false
    } catch (error) {
      if (!current()) return
      console.error('Не удалось загрузить игру', error)
      showPageError({ status: 404, message: GAME_NOT_FOUND })
      return
    }

    if (currentToken()) {
      try {
        const entry = await calls.libraryEntry(id)
        if (!current()) return
        const failure = softError(entry)
        if (failure !== undefined) console.error('Ошибка при загрузке данных игры:', failure)
        else gameUserData.value = entry ?? {}
      } catch (error) {
        if (!current()) return
        // The service answers a game outside the library with an `error` body.
        const failure = softError((error as { data?: unknown })?.data)
        if (failure !== undefined) console.error('Ошибка при загрузке данных игры:', failure)
        else console.error('Ошибка при запросе данных игры:', error)
      }
    }

    try {
      const stats = await calls.achievementStats(id)
      if (!current()) return
      achievementsStats.value = stats
    } catch (error) {
      if (!current()) return
      console.error('Ошибка при загрузке статистики достижений:', error)
      achievementsStats.value = { ...EMPTY_ACHIEVEMENT_STATS }
    }
  }

  watch(
    () => toValue(idSource),
    (id, previous) => {
      const mine = ++generation
      if (previous !== undefined && id !== previous) {
        gameData.value = {}
        gameUserData.value = {}
        achievementsStats.value = {}
      }
      if (!id) return
      loading.value = true
      void load(id, mine)
    },
    { immediate: true },
  )

  if (getCurrentScope()) onScopeDispose(() => void ++generation)

  return { gameData, gameUserData, achievementsStats, loading }
}
