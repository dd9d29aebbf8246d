import { reactive } from 'vue'
import { fetchWaits, setWaiting, type WaitState, type Waits } from '../api/waits'

function isWaitState(value: unknown): value is WaitState {
  const v = value as WaitState | null
  return !!v && typeof v === 'object' && typeof v.mine === 'boolean' && typeof v.count === 'number'
}

/**
 * The landing page's wait lists. Failures are quiet: the lists stay as they were. A toggle made
 * while the first load is still on its way wins over that load's older view of the same project.
 */
export function useWaitLists() {
  const waits = reactive<Waits>({})
  const pending = reactive<Record<string, boolean>>({})
  const toggled = new Set<string>()

  async function load(): Promise<void> {
    try {
      const answer = await fetchWaits()
      if (!answer || typeof answer !== 'object') return
      for (const [slug, state] of Object.entries(answer)) {
        if (isWaitState(state) && !toggled.has(slug)) waits[slug] = { mine: state.mine, count: state.count }
      }
    } catch (error) {
      console.error('Failed to load the wait lists', error)
    }
  }

  async function toggle(slug: string): Promise<void> {
    if (pending[slug]) return
    pending[slug] = true
    try {
      const answer = await setWaiting(slug, !waits[slug]?.mine)
      if (isWaitState(answer)) {
        toggled.add(slug)
        waits[slug] = { mine: answer.mine, count: answer.count }
      }
    } catch (error) {
      console.error('Failed to change a wait list', error)
    } finally {
      delete pending[slug]
    }
  }

  return { waits, pending, load, toggle }
}
