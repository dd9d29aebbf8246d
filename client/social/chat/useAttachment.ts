// The picture waiting to go with the next message: uploaded first, previewed from the local file,
// and its preview address released only once the message that carries it went out.
import { ref, shallowRef, type Ref } from 'vue'
import { chatApiUpload, chatEndpoints } from '@/core/api'
import { normalizeAttachment, type ChatAttachment, type ChatId } from './records'

const MiB = 1024 * 1024

export type UploadKind = 'image' | 'gif'

export const UPLOAD_RULES = {
  image: {
    accept: 'image/*',
    maxBytes: 5 * MiB,
    tooLarge: 'Файл слишком большой. Максимум 5 МБ',
    path: chatEndpoints.uploadImage,
    field: 'image',
    mediaType: 'IMAGE',
    failed: 'Ошибка загрузки изображения',
  },
  gif: {
    accept: 'image/gif',
    maxBytes: 10 * MiB,
    tooLarge: 'Файл слишком большой. Максимум 10 МБ',
    path: chatEndpoints.uploadGif,
    field: 'gif',
    mediaType: 'GIF',
    failed: 'Ошибка загрузки GIF',
  },
} as const

export const NO_THREAD_FOR_UPLOAD = 'Не удалось определить беседу для загрузки файла'

/** The refusal for a file over its kind's limit, else null; the limit itself is allowed. */
export function sizeRefusal(kind: UploadKind, size: number): string | null {
  return size > UPLOAD_RULES[kind].maxBytes ? UPLOAD_RULES[kind].tooLarge : null
}

export interface WaitingAttachment {
  media: ChatAttachment
  file: File
  mediaType: string
  previewUrl: string
}

export function useAttachment(threadId: Ref<number | null>, blocked: Ref<boolean>) {
  const waiting = shallowRef<WaitingAttachment | null>(null)
  const uploading = ref(false)
  // Previews of attachments taken off the input but not yet sent: released after success only.
  const held = new Set<string>()

  function release(url: string | undefined) {
    if (url) URL.revokeObjectURL(url)
  }

  /** Uploads a chosen file; answers the failure text, or null when it waits for sending (or was ignored). */
  async function choose(kind: UploadKind, file: File): Promise<string | null> {
    if (blocked.value) return null
    if (threadId.value === null) return NO_THREAD_FOR_UPLOAD
    const rule = UPLOAD_RULES[kind]
    const refusal = sizeRefusal(kind, file.size)
    if (refusal) return refusal
    uploading.value = true
    try {
      const answer = await chatApiUpload<{ media?: unknown }>(rule.path, rule.field, file, { thread_id: threadId.value })
      if (!answer.ok || !answer.data?.media) return (answer.status ?? 500) < 500 ? answer.data?.error || rule.failed : rule.failed
      const media = normalizeAttachment({ media_type: rule.mediaType, ...(answer.data.media as object) })
      const previous = waiting.value
      waiting.value = { media, file, mediaType: media.media_type, previewUrl: URL.createObjectURL(file) }
      if (previous) release(previous.previewUrl)
      return null
    } catch (error) {
      console.error('Upload failed', error)
      return rule.failed
    } finally {
      uploading.value = false
    }
  }

  /** Takes the waiting attachment off the input for sending; its preview stays until `settle`. */
  function take(): { ids: ChatId[]; item: WaitingAttachment | null } {
    const item = waiting.value
    waiting.value = null
    if (!item) return { ids: [], item: null }
    held.add(item.previewUrl)
    const id = item.media.id
    return { ids: id.startsWith('tmp-') ? [] : [id], item }
  }

  /** The message went out: its preview is released. It failed: the attachment waits again. */
  function settle(item: WaitingAttachment | null, sent: boolean) {
    if (!item) return
    held.delete(item.previewUrl)
    if (sent) release(item.previewUrl)
    else {
      if (waiting.value) release(waiting.value.previewUrl)
      waiting.value = item
    }
  }

  function remove() {
    release(waiting.value?.previewUrl)
    waiting.value = null
  }

  function dispose() {
    remove()
    for (const url of held) release(url)
    held.clear()
  }

  return { waiting, uploading, choose, take, settle, remove, dispose }
}
