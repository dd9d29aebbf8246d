// The achievement list of a game: loading, the choice of platform and store entry (kept for the
// browser session), the one-at-a-time filter with its fallback to "all", and search.
import { computed, markRaw, ref, shallowRef, watch, type Ref } from 'vue'
import { arrived } from '@/core/async/early'
import { useLatest } from '@/core/async/latest'
import { whenIdle } from '@/core/cache/idle'
import { achievementApi } from '../api/achievementApi'
import { takePrefetchedList } from '../api/listPrefetch'
import { filtered, groupIndex, groupedIndex, ordered, searchIndex, settledFilter, tally, type Filter } from '../list/filtering'
import { choosePlatform, lastPlatformKey, platformSlug, preferredVariant } from '../list/platforms'
import type { PlatformGroup, Variant } from '../list/types'

function readStored(gameId: string): string | null {
  try {
    return sessionStorage.getItem(lastPlatformKey(gameId))
  } catch {
    return null
  }
}

// The browser's first touch of session storage in a page waits on the browser itself (about 15 ms
// here), so the choice is written once the page is idle, not while its first screen is built.
function writeStored(gameId: string, platformId: number) {
  void whenIdle().then(() => {
    try {
      sessionStorage.setItem(lastPlatformKey(gameId), String(platformId))
    } catch {
      // Storage may be unavailable (private windows); the choice then lasts for the page only.
    }
  })
}

export function useAchievementList(gameId: Ref<string | undefined>, slug: Ref<string | null>, onSlug: (slug: string) => void) {
  const groups = shallowRef<PlatformGroup[]>([])
  const loading = ref(true)
  const error = shallowRef<unknown>(null)
  const group = shallowRef<PlatformGroup | null>(null)
  const variant = shallowRef<Variant | null>(null)
  const filter = ref<Filter>('all')
  const search = ref('')
  /** Bumped whenever the discussion previews must be cleared. */
  const previewsEpoch = ref(0)
  const latest = useLatest()

  function select(nextGroup: PlatformGroup, nextVariant: Variant | null) {
    const before = variant.value
    group.value = nextGroup
    variant.value = nextVariant
    if (gameId.value) writeStored(gameId.value, nextGroup.platform_id)
    if (before && nextVariant && before.platform_info_id !== nextVariant.platform_info_id) {
      filter.value = 'all'
      search.value = ''
    }
    const wanted = platformSlug(nextGroup.platform_title)
    if ((slug.value ?? '').split('/')[0].toLowerCase() !== wanted) onSlug(wanted)
  }

  function choose() {
    const choice = choosePlatform({
      groups: groups.value,
      slug: slug.value,
      // Read only when the address names no platform.
      stored: () => (gameId.value ? readStored(gameId.value) : null),
      current: group.value?.platform_id ?? null,
    })
    if (!choice) {
      group.value = null
      variant.value = null
      return
    }
    select(choice.group, choice.variant)
  }

  async function load() {
    const id = gameId.value
    if (!id) return
    const ticket = latest.start()
    loading.value = true
    error.value = null
    try {
      const early = takePrefetchedList(id)
      // The router holds the page until the early answer is in, so the first screen has the list.
      const ready = arrived(early)
      const list = ready ? ready.value : await (early ?? achievementApi.list(id, ticket.signal))
      if (!ticket.isCurrent()) return
      // Thousands of records that only the service changes: kept as they came, never made reactive.
      groups.value = markRaw(list)
      previewsEpoch.value++
      choose()
    } catch (failure) {
      if (!ticket.isCurrent()) return
      console.error('Не удалось загрузить достижения', failure)
      error.value = failure
      groups.value = []
      group.value = null
      variant.value = null
    } finally {
      if (ticket.isCurrent()) loading.value = false
    }
  }

  watch(gameId, () => void load(), { immediate: true })
  watch(slug, (now, before) => {
    if (loading.value || !group.value) return
    if ((now ?? '').toLowerCase() === platformSlug(group.value.platform_title)) return
    if (now !== before) {
      previewsEpoch.value++
      choose()
    }
  })

  /** A group's button: its first entry the player does not own, else its first. */
  function pickGroup(g: PlatformGroup) {
    const variants = g.game_platform_infos ?? []
    select(g, variants.find((v) => !v.is_user_owned) ?? variants[0] ?? null)
  }

  function pickVariant(g: PlatformGroup, v: Variant) {
    previewsEpoch.value++
    select(g, v)
  }

  // Everything a filter or a search needs is made once per store entry: the order, the lower-case
  // text, the group keys and the counts per filter; a change of filter or search is then one pass.
  const achievements = computed(() => ordered(variant.value?.achievements ?? []))
  // The lower-case text of thousands of titles and descriptions is only read by a search: it is
  // made once the list is on screen and the page is idle, not while the first screen is built.
  const index = computed(() => searchIndex(achievements.value))
  const groupsOnly = computed(() => groupIndex(achievements.value))
  watch(achievements, () => void whenIdle().then(() => index.value), { immediate: true })
  const counts = computed(() => tally(achievements.value))
  watch(counts, (found) => {
    filter.value = settledFilter(filter.value, found)
  })

  const shownIndex = computed(() => filtered(search.value.trim() ? index.value : groupsOnly.value, filter.value, search.value))
  const shown = computed(() => shownIndex.value.map((item) => item.achievement))
  const shownGroups = computed(() => groupedIndex(shownIndex.value))
  const anyAchievements = computed(() => groups.value.some((g) => (g.game_platform_infos ?? []).some((v) => (v.achievements ?? []).length > 0)))
  const owned = computed(() => variant.value?.is_user_owned === true)

  function toggleFilter(value: Filter) {
    filter.value = filter.value === value ? 'all' : value
  }

  return {
    groups, loading, error, group, variant, filter, search, previewsEpoch,
    achievements, counts, shown, shownGroups, anyAchievements, owned,
    load, pickGroup, pickVariant, toggleFilter, preferredVariant,
  }
}

export type AchievementList = ReturnType<typeof useAchievementList>
