// The progress section's settings record: read once, then saved as the player edits, one save at
// a time. Nothing is saved until the record was read, so a click can never overwrite the stored
// rating, texts or hours with defaults; after an accepted save the device's favourite and hidden
// lists follow the record.
import { ref, shallowRef, toValue, watch, type MaybeRefOrGetter } from 'vue'
import { useAutoSave } from '@/core/composables/useAutoSave'
import { useReconnected } from '@/core/connection/connection'
import { useGamePreferencesStore } from '@/library'
import { progressApi, type ProgressApi } from '../api/progressApi'
import { defaultDetails, detailsFrom, savedFields, type GameDetails } from '../model/details'

export interface GameDetailsOptions {
  gameId: MaybeRefOrGetter<number | null>
  api?: Pick<ProgressApi, 'readDetails' | 'saveDetails'>
  /** Quiet time after an edit; keystrokes within it go out as one save. */
  delayMs?: number
}

export function useGameDetails(options: GameDetailsOptions) {
  const api = options.api ?? progressApi
  const details = ref<GameDetails>(defaultDetails())
  const loaded = ref(false)
  const loading = ref(false)
  const readError = shallowRef<unknown>(null)
  const preferences = useGamePreferencesStore()

  async function read(): Promise<void> {
    const id = toValue(options.gameId)
    if (id === null) return
    loading.value = true
    readError.value = null
    try {
      const answer = await api.readDetails(id)
      if (toValue(options.gameId) !== id) return
      details.value = detailsFrom(answer)
      loaded.value = true
    } catch (error) {
      console.error('Не удалось загрузить настройки игры', error)
      readError.value = error
    } finally {
      loading.value = false
    }
  }

  // A record that could not be read for want of the service is read once the service is back.
  useReconnected(() => {
    if (readError.value !== null && !loaded.value && !loading.value) void read()
  })

  const autoSave = useAutoSave({
    source: () => details.value,
    ready: () => loaded.value,
    delayMs: options.delayMs ?? 300,
    label: 'game details',
    save: async (snapshot: GameDetails) => {
      const id = toValue(options.gameId)
      if (id === null) return
      await api.saveDetails(savedFields(id, snapshot))
      if (snapshot.game_favorite !== preferences.isFavorite(id)) preferences.toggleFavorite(id)
      if (snapshot.game_hidden !== preferences.isHidden(id)) preferences.toggleHidden(id)
    },
  })

  watch(
    () => toValue(options.gameId),
    (id) => {
      loaded.value = false
      details.value = defaultDetails()
      if (id !== null) void read()
    },
    { immediate: true },
  )

  return { details, loaded, loading, readError, read, saving: autoSave.saving, saveError: autoSave.error, flush: autoSave.flush }
}
