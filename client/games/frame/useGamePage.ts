import { ref, shallowRef, toValue, watch, type MaybeRefOrGetter, type Ref, type ShallowRef } from 'vue'
import { useRoute } from 'vue-router'
import { ApiError, kindOf } from '@/core/api'
import { arrived } from '@/core/async/early'
import { useLatest, type LatestTicket } from '@/core/async/latest'
import { showPageError } from '@/core/errors/pageError'
import { currentToken } from '@/core/stores/auth'
import { fetchAchievementStats, fetchGameUserData, fetchPublicGame } from '../api/gameApi'
import { EMPTY_ACHIEVEMENT_STATS, type AchievementStats, type GameRecord, type GameUserData } from '../model/types'
import { takePrefetchedGame } from './gamePrefetch'

export const GAME_NOT_FOUND = 'Игра не найдена'

export interface GamePageCalls {
  publicGame: (id: string) => Promise<GameRecord>
  gameUserData: (id: string) => Promise<GameUserData & { error?: unknown }>
  achievementStats: (id: string) => Promise<AchievementStats>
}

export interface GamePageOptions {
  /** The game id; the route's `id` parameter by default. */
  id?: MaybeRefOrGetter<string | undefined>
  calls?: Partial<GamePageCalls>
}

export interface GamePage {
  gameData: Ref<GameRecord>
  gameUserData: Ref<GameUserData>
  achievementsStats: Ref<AchievementStats | Record<string, never>>
  loading: Ref<boolean>
  /**
   * Why the game's record could not be read, when it was not a 404 (no service, a failing one, a
   * refusal): the frame shows it with a way to try again. A 404 is the error page "Игра не найдена".
   */
  error: ShallowRef<ApiError | null>
  /** Reads the game again (the frame's "Повторить"). */
  reload: () => void
}

const defaultCalls: GamePageCalls = {
  publicGame: fetchPublicGame,
  gameUserData: fetchGameUserData,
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
  const gameUserData = ref<GameUserData>({})
  const achievementsStats = ref<AchievementStats | Record<string, never>>({})
  const loading = ref(true)
  const error = shallowRef<ApiError | null>(null)

  const latest = useLatest()

  async function load(id: string, ticket: LatestTicket): Promise<void> {

    try {
      // The record asked for when the navigation started, if the page uses the usual call.
      const early = calls.publicGame === defaultCalls.publicGame ? takePrefetchedGame(id) : null
      // Usually it is in by the time the page's code is: the page is then drawn with it at once.
      const ready = arrived(early)
      const game = ready ? ready.value : await (early ?? calls.publicGame(id))
      if (!ticket.isCurrent()) return
      gameData.value = game ?? {}
      loading.value = false
    } catch (failure) {
      if (!ticket.isCurrent()) return
      console.error('Не удалось загрузить игру', failure)
      // Only the service saying there is no such game makes it "not found".
      if (kindOf(failure) === 'notFound') showPageError({ status: 404, message: GAME_NOT_FOUND })
      else {
        error.value = failure instanceof ApiError ? failure : new ApiError(String(failure), { cause: failure, kind: 'fault' })
        loading.value = false
      }
      return
    }

    if (currentToken()) {
      try {
        const entry = await calls.gameUserData(id)
        if (!ticket.isCurrent()) return
        const failure = softError(entry)
        if (failure !== undefined) console.error('Ошибка при загрузке данных игры:', failure)
        else gameUserData.value = entry ?? {}
      } catch (error) {
        if (!ticket.isCurrent()) return
        // The service answers a game outside the library with an `error` body.
        const failure = softError((error as { data?: unknown })?.data)
        if (failure !== undefined) console.error('Ошибка при загрузке данных игры:', failure)
        else console.error('Ошибка при запросе данных игры:', error)
      }
    }

    try {
      const stats = await calls.achievementStats(id)
      if (!ticket.isCurrent()) return
      achievementsStats.value = stats
    } catch (error) {
      if (!ticket.isCurrent()) return
      console.error('Ошибка при загрузке статистики достижений:', error)
      achievementsStats.value = { ...EMPTY_ACHIEVEMENT_STATS }
    }
  }

  function start(id: string | undefined) {
    const ticket = latest.start()
    error.value = null
    if (!id) return
    loading.value = true
    void load(id, ticket)
  }

  watch(
    () => toValue(idSource),
    (id, previous) => {
      if (previous !== undefined && id !== previous) {
        gameData.value = {}
        gameUserData.value = {}
        achievementsStats.value = {}
      }
      start(id)
    },
    { immediate: true },
  )

  return { gameData, gameUserData, achievementsStats, loading, error, reload: () => start(toValue(idSource)) }
}
