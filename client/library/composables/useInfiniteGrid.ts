import { computed, ref, toValue, type MaybeRefOrGetter } from 'vue'

/** Cards added to the grid per step. */
export const GRID_STEP = 56

/**
 * How many of a list's items are shown: a prefix that grows by one step at a time as the end of
 * the grid comes near, and starts over at one step when the list is filtered or sorted anew.
 */
export function useInfiniteGrid(total: MaybeRefOrGetter<number>, step = GRID_STEP) {
  const limit = ref(step)
  const count = computed(() => Math.min(limit.value, toValue(total)))
  const hasMore = computed(() => limit.value < toValue(total))

  function more(): boolean {
    if (!hasMore.value) return false
    limit.value += step
    return true
  }

  function restart() {
    limit.value = step
  }

  return { limit, count, hasMore, more, restart }
}
