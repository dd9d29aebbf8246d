import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { ref } from 'vue'
import { withTestServer } from '../../tests/support/testServer'
import { useAuthStore } from '@/core/stores/auth'
import { useAttachment, type UploadKind } from './useAttachment'

const server = withTestServer()
const MiB = 1024 * 1024

/** A file that reports the given size without holding the bytes. */
function fileOf(size: number, type: string): File {
  const file = new File(['GIF89a'], 'pic', { type })
  Object.defineProperty(file, 'size', { value: size })
  return file
}

beforeEach(() => {
  setActivePinia(createPinia())
  useAuthStore().setToken('tok')
  URL.createObjectURL = vi.fn(() => `blob:${Math.random()}`)
  URL.revokeObjectURL = vi.fn()
  server.on('POST /api/chat/messages/upload-image/', { status: 201, body: { media: { id: 41 } } })
  server.on('POST /api/chat/messages/upload-gif/', { status: 201, body: { media: { id: 42 } } })
})

describe('useAttachment', () => {
  it.each([
    ['image', 5 * MiB, null],
    ['image', 5 * MiB + 1, 'Файл слишком большой. Максимум 5 МБ'],
    ['gif', 10 * MiB, null],
    ['gif', 10 * MiB + 1, 'Файл слишком большой. Максимум 10 МБ'],
  ] as const)('a %s of %i bytes: %s', async (kind: UploadKind, size, refusal) => {
    const attachment = useAttachment(ref(3), ref(false))
    expect(await attachment.choose(kind, fileOf(size, kind === 'gif' ? 'image/gif' : 'image/png'))).toBe(refusal)
    const uploads = server.received.filter((r) => r.path === `/api/chat/messages/upload-${kind}/`)
    expect(uploads).toHaveLength(refusal ? 0 : 1)
    expect(attachment.waiting.value?.media.media_type ?? null).toBe(refusal ? null : kind === 'gif' ? 'GIF' : 'IMAGE')
  })

  it('ignores a file for a blocked thread and names the missing thread', async () => {
    expect(await useAttachment(ref(3), ref(true)).choose('image', fileOf(10, 'image/png'))).toBeNull()
    expect(await useAttachment(ref(null), ref(false)).choose('image', fileOf(10, 'image/png'))).toBe('Не удалось определить беседу для загрузки файла')
    expect(server.received).toHaveLength(0)
  })

  it('releases the preview only after the message carrying it went out', async () => {
    const attachment = useAttachment(ref(3), ref(false))
    await attachment.choose('image', fileOf(10, 'image/png'))
    const preview = attachment.waiting.value!.previewUrl
    const failed = attachment.take()
    expect(failed.ids).toEqual(['41'])
    attachment.settle(failed.item, false)
    expect(URL.revokeObjectURL).not.toHaveBeenCalled()
    expect(attachment.waiting.value?.previewUrl).toBe(preview)
    attachment.settle(attachment.take().item, true)
    expect(URL.revokeObjectURL).toHaveBeenCalledWith(preview)
  })

  it('shows the service\'s reason, else the kind\'s fallback', async () => {
    server.on('POST /api/chat/messages/upload-gif/', { status: 415, body: { error: 'Можно загрузить только GIF.' } })
    server.on('POST /api/chat/messages/upload-image/', { status: 500, body: {} })
    expect(await useAttachment(ref(3), ref(false)).choose('gif', fileOf(10, 'image/gif'))).toBe('Можно загрузить только GIF.')
    expect(await useAttachment(ref(3), ref(false)).choose('image', fileOf(10, 'image/png'))).toBe('Ошибка загрузки изображения')
  })
})
