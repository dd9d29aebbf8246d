// The user's favourite and hidden games on this device, and per game whether the texts of secret
// achievements are shown. Rebuilt from the service's flags whenever the library is fetched.
import { defineStore } from 'pinia'
import { computed, ref } from 'vue'
import { registerUserBoundStore } from '@/core/stores/session'
import type { LibraryEntry } from '../types'

function toggled(list: number[], id: number): number[] {
  return list.includes(id) ? list.filter((x) => x !== id) : [...list, id]
}

function idsWhere(entries: readonly LibraryEntry[], flag: 'game_favorite' | 'game_hidden'): number[] {
  const ids: number[] = []
  for (const entry of entries) if (entry.game_configs?.[flag] === true) ids.push(entry.game_id)
  return ids
}

export const useGamePreferencesStore = defineStore(
  'gamePreferences',
  () => {
    const favorites = ref<number[]>([])
    const hidden = ref<number[]>([])
    const showHiddenAchievements = ref<Record<string, boolean>>({})
    /** The user these flags belong to. */
    const ownerId = ref<number | null>(null)

    // The library asks once per entry on every filtering: sets, not list scans.
    const favoriteSet = computed(() => new Set(favorites.value))
    const hiddenSet = computed(() => new Set(hidden.value))

    const isFavorite = (gameId: number | string) => favoriteSet.value.has(Number(gameId))
    const isHidden = (gameId: number | string) => hiddenSet.value.has(Number(gameId))

    function toggleFavorite(gameId: number | string) {
      favorites.value = toggled(favorites.value, Number(gameId))
    }

    function toggleHidden(gameId: number | string) {
      hidden.value = toggled(hidden.value, Number(gameId))
    }

    function syncFromLibrary(entries: readonly LibraryEntry[], owner?: number | null) {
      useGamePreferencesStore().$patch((state) => {
        state.favorites = idsWhere(entries, 'game_favorite')
        state.hidden = idsWhere(entries, 'game_hidden')
        if (typeof owner === 'number') state.ownerId = owner
      })
    }

    /** Flags kept for another user are dropped before this user's are used or changed. */
    function claimFor(owner: number) {
      if (ownerId.value === owner) return
      useGamePreferencesStore().$patch((state) => {
        if (state.ownerId !== null) {
          state.favorites = []
          state.hidden = []
          state.showHiddenAchievements = {}
        }
        state.ownerId = owner
      })
    }

    const getShowHiddenAchievements = (gameId: number | string) => showHiddenAchievements.value[String(gameId)] === true

    function setShowHiddenAchievements(gameId: number | string, value: boolean) {
      showHiddenAchievements.value = { ...showHiddenAchievements.value, [String(gameId)]: value }
    }

    function $reset() {
      useGamePreferencesStore().$patch((state) => {
        state.favorites = []
        state.hidden = []
        state.showHiddenAchievements = {}
        state.ownerId = null
      })
    }

    return {
      favorites,
      hidden,
      showHiddenAchievements,
      ownerId,
      favoriteSet,
      hiddenSet,
      isFavorite,
      isHidden,
      toggleFavorite,
      toggleHidden,
      syncFromLibrary,
      claimFor,
      getShowHiddenAchievements,
      setShowHiddenAchievements,
      $reset,
    }
  },
  { persist: { storage: 'localStorage' } },
)

registerUserBoundStore('gamePreferences', () => useGamePreferencesStore().$reset())
