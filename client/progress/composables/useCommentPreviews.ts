// Discussion previews on achievement cards: requested only when opened, at most five comments,
// kept per achievement and type until the list clears them.
import { reactive, watch, type Ref } from 'vue'
import { achievementApi } from '../api/achievementApi'
import type { Comment } from '../list/types'

export const PREVIEW_LIMIT = 5

export interface Preview {
  loading: boolean
  failed: boolean
  comments: Comment[]
}

export function useCommentPreviews(epoch: Ref<number>, api: Pick<typeof achievementApi, 'comments'> = achievementApi) {
  /** The open type per achievement id. */
  const open = reactive(new Map<number, string>())
  const loaded = reactive(new Map<string, Preview>())
  let generation = 0

  watch(epoch, () => {
    generation++
    open.clear()
    loaded.clear()
  })

  async function fetch(id: number, type: string) {
    const key = `${id}:${type}`
    if (loaded.has(key)) return
    const mine = generation
    loaded.set(key, { loading: true, failed: false, comments: [] })
    try {
      const comments = await api.comments(id, type === 'all' ? { limit: PREVIEW_LIMIT } : { limit: PREVIEW_LIMIT, comment_type: type })
      if (mine === generation) loaded.set(key, { loading: false, failed: false, comments })
    } catch (error) {
      console.error('Не удалось загрузить комментарии', error)
      if (mine === generation) loaded.set(key, { loading: false, failed: true, comments: [] })
    }
  }

  function toggle(id: number, type: string) {
    if (open.get(id) === type) {
      open.delete(id)
      return
    }
    open.set(id, type)
    void fetch(id, type)
  }

  const previewOf = (id: number, type: string) => loaded.get(`${id}:${type}`)

  return { open, toggle, previewOf }
}
