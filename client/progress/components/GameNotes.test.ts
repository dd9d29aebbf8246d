import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { useAuthStore } from '@/core/stores/auth'
import { installWidgets } from '@/core/ui/widgets'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer } from '../../tests/support/testServer'
import GameNotes from './GameNotes.vue'

const server = withTestServer()

let wrapper: VueWrapper | null = null
afterEach(() => {
  wrapper?.unmount()
  wrapper = null
  document.body.innerHTML = ''
})

const NOTES = [
  { id: 11, title: 'Финал', notes: 'Держит до титров', note_type: 'plus', timestamp: '2026-03-01T10:00:00Z', hours: 19.9, status: 4 },
  { id: 12, title: '', notes: 'Скучный второй акт', note_type: 'minus', timestamp: '2026-02-01T10:00:00Z', hours: null, status: null },
]

async function open() {
  const pinia = freshStoreLayer()
  useAuthStore().setToken('player-token')
  wrapper = mount(GameNotes, { props: { gameUserData: { game_id: 5 } }, global: { plugins: [pinia, { install: installWidgets }] }, attachTo: document.body })
  await vi.waitFor(() => expect(wrapper!.findAll('[data-testid="note"]')).toHaveLength(2))
  return wrapper
}

describe('the notes of a game', () => {
  it('prints the hours a note was written at with a decimal comma', async () => {
    server.on('POST /api/account/all-notes/', { status: 200, body: NOTES })
    const w = await open()
    expect(w.findAll('[data-testid="note"]')[0].text()).toContain('после 19,9 часов при статусе Забросил')
  })

  it('deletes a note at the bin at once, without asking, and reloads the list', async () => {
    let listed = NOTES
    server.on('POST /api/account/all-notes/', () => ({ status: 200, body: listed }))
    server.on('DELETE /api/account/delete-note/11/', () => {
      listed = NOTES.slice(1)
      return { status: 204 }
    })
    const w = await open()
    await w.findAll('[data-testid="note"]')[0].get('button[aria-label="Удалить заметку"]').trigger('click')
    await vi.waitFor(() => expect(w.findAll('[data-testid="note"]')).toHaveLength(1))
    await flushPromises()
    expect(server.received.filter((r) => r.method === 'DELETE').map((r) => r.path)).toEqual(['/api/account/delete-note/11/'])
    // No question was put to the player on the way.
    expect(document.body.querySelector('[role="alertdialog"], .p-confirmdialog')).toBeNull()
    expect(w.text()).toContain('Скучный второй акт')
  })
})
