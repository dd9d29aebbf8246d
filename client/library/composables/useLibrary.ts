// The library page's data: the user record, then the library from the device's cache or from the
// service, and the filtered, sorted list the grid shows.
import { computed, markRaw, ref, shallowRef, toRaw } from 'vue'
import { accountEndpoints, ApiError, isOutage, kindOf, useAccountApi } from '@/core/api'
import { useReconnected } from '@/core/connection/connection'
import { storedUser } from '@/core/session/verify'
import { countText, hoursSince, HOURS } from '@/core/format'
import { nextTask, whenIdle } from '@/core/cache/idle'
import { sessionCheck } from '@/core/stores/auth'
import { libraryFilter, prepareSearch, searchLibrary, type LibraryFilter } from '../list/filterLibrary'
import { favouritesFirst, sortByKey, type SortKey } from '../list/sortLibrary'
import { useGamePreferencesStore } from '../stores/gamePreferences'
import { useGamesStore } from '../stores/games'
import type { LibraryEntry, LibraryUser } from '../types'
import { linkedPlatforms } from '../values/platforms'

export const USER_LOAD_FAILED = 'Не удалось загрузить данные профиля'

/** "Обновлены {N} часов назад" for the last platform sync, the noun agreeing with N; empty without one. */
export function syncDescription(lastSync: unknown, now = Date.now()): string {
  if (typeof lastSync !== 'string' || lastSync === '') return ''
  const hours = hoursSince(lastSync, new Date(now))
  return hours === null ? '' : `Обновлены ${countText(hours, HOURS)} назад`
}

/** Cached entries with the device's favourite and hidden flags, which win over the cached copy. */
function withDeviceFlags(entries: LibraryEntry[], isFavorite: (id: number) => boolean, isHidden: (id: number) => boolean) {
  for (const entry of entries) {
    if (!entry.game_configs || typeof entry.game_configs !== 'object') entry.game_configs = {}
    entry.game_configs.game_favorite = isFavorite(entry.game_id)
    entry.game_configs.game_hidden = isHidden(entry.game_id)
  }
  return entries
}

export interface UseLibraryOptions {
  filter: LibraryFilter
  sortKey: () => SortKey
  /** Called whenever the list is loaded anew, so the grid starts from its first step. */
  onReload: () => void
}

export function useLibrary(options: UseLibraryOptions) {
  const games = useGamesStore()
  const prefs = useGamePreferencesStore()

  const user = shallowRef<LibraryUser | null>(null)
  // The page opens by loading the user record: no empty-library card before anything is known.
  const userPending = ref(true)
  /** Why the user record could not be loaded; the page shows it with a way to try again. */
  const error = shallowRef<ApiError | null>(null)
  const loading = ref(false)
  const entries = shallowRef<readonly LibraryEntry[]>([])
  /** While the service cannot be reached: when the copy shown was fetched (null when the list is fresh). */
  const staleSince = ref<number | null>(null)

  const linked = computed(() => linkedPlatforms(user.value))
  const description = computed(() => syncDescription(user.value?.last_sync_time))

  // The sets themselves, not the store's actions: these are asked once per card and entry.
  const isFavorite = (id: number) => prefs.favoriteSet.has(id)
  const isHidden = (id: number) => prefs.hiddenSet.has(id)

  // The whole library sorted by the key, once per list and key: a change of a filter only filters
  // this order (which keeps it) and puts the favourites first.
  const sorted = computed(() => sortByKey(entries.value, options.sortKey()))
  // Every filter but the search, with the favourites first. It reads the preference sets once per
  // run (thousands of entries are checked against them), so a change of favourites or hidden games
  // filters again. Typing a search only narrows this list, and clearing it gives it back as it is.
  const matching = computed(() => {
    const hidden = prefs.hiddenSet
    const favourites = prefs.favoriteSet
    const list = sorted.value.filter(libraryFilter(options.filter, (id) => hidden.has(id)))
    return favouritesFirst(list, (id) => favourites.has(id))
  })
  const shown = computed(() => searchLibrary(matching.value, options.filter.search))

  function show(list: LibraryEntry[]) {
    entries.value = markRaw(list)
    options.onReload()
    void whenIdle().then(() => prepareSearch(list))
  }

  function loadFromCache() {
    console.log('📦 Загрузка библиотеки из кеша')
    show(withDeviceFlags(toRaw(games.library), isFavorite, isHidden))
  }

  /**
   * The service cannot be reached: the last copy on the device, whatever its age, marked with when
   * it was fetched; without one, the failure itself (the page offers to try again).
   */
  async function showLastKnown(ownerId: number | undefined, failure: ApiError): Promise<void> {
    const stillOurs = sessionCheck()
    const since = await games.restoreLastKnown(ownerId)
    if (!stillOurs()) return
    if (since === null) {
      error.value = failure
      return
    }
    loadFromCache()
    staleSince.value = since
  }

  async function loadFromService(record: LibraryUser) {
    console.log('🔄 Загрузка библиотеки с сервера')
    loading.value = true
    const stillOurs = sessionCheck()
    const { data, error: failure } = await useAccountApi<LibraryEntry[]>(accountEndpoints.userGames)
    // Reading a big answer, sorting and filtering it, and drawing the first screen of cards are
    // three tasks, not one long one.
    await nextTask()
    // An answer that arrives after the session changed hands belongs to nobody here.
    if (!stillOurs() || failure.value || !Array.isArray(data.value)) {
      if (stillOurs()) console.warn('Failed to load the library', failure.value ?? 'the answer is not a list')
      if (stillOurs() && failure.value && isOutage(failure.value.kind)) await showLastKnown(record.id, failure.value)
      loading.value = false
      return
    }
    const list = data.value
    staleSince.value = null
    prefs.syncFromLibrary(list, record.id)
    show(list)
    await nextTask()
    loading.value = false
    if (!stillOurs()) return
    // The store saves its copy in pieces while the page is idle, after the first screen of cards.
    void games.setLibrary(list, record.last_sync_time ?? null, record.id)
  }

  async function open() {
    userPending.value = true
    error.value = null
    const stillOurs = sessionCheck()
    const answer = await useAccountApi<LibraryUser>(accountEndpoints.user)
    userPending.value = false
    if (!stillOurs()) return
    const data = answer.data.value
    if (answer.error.value && isOutage(kindOf(answer.error.value))) {
      // No service: the stored user record and the device's copy of the library stand in.
      console.warn('The library is shown from the device: the service cannot be reached', answer.error.value)
      const stored = storedUser() as LibraryUser | null
      if (stored) {
        user.value = stored
        options.filter.platforms = linkedPlatforms(stored)
      }
      loading.value = true
      await showLastKnown(stored?.id, answer.error.value)
      loading.value = false
      return
    }
    if (answer.error.value || !data || typeof data !== 'object') {
      console.warn('Failed to load the user record for the library', answer.error.value)
      error.value = answer.error.value ?? new ApiError('the user record is not an object')
      return
    }
    const record = data
    staleSince.value = null
    user.value = record
    options.filter.platforms = linkedPlatforms(record)
    if (typeof record.id === 'number') prefs.claimFor(record.id)

    // A saved copy is read back in pieces; the skeleton stands in for it meanwhile.
    loading.value = true
    await games.restore(record.last_sync_time ?? null, record.id)
    await nextTask()
    if (stillOurs() && games.isCacheValid(record.last_sync_time ?? null, record.id)) {
      // Sorted and filtered behind the skeleton; the cards are drawn in the next task.
      loadFromCache()
      await nextTask()
      loading.value = false
    } else if (stillOurs()) await loadFromService(record)
    else loading.value = false
  }

  // Back in touch with the service: what was shown from the device is loaded afresh.
  useReconnected(() => {
    if (staleSince.value !== null) void open()
  })

  return { user, userPending, error, loading, entries, shown, linked, description, isFavorite, isHidden, open, staleSince }
}
