import { flushPromises, mount } from '@vue/test-utils'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer } from '../../tests/support/testServer'
import { useAuthStore } from '@/core/stores/auth'
import { installWidgets } from '@/core/ui/widgets'
import AdminMetaList from './AdminMetaList.vue'

const server = withTestServer()

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {})
})

async function mountList(props: Record<string, unknown>, slots: Record<string, string> = {}) {
  const pinia = freshStoreLayer()
  useAuthStore().setToken('staff-token')
  const wrapper = mount(AdminMetaList, {
    props: { endpoint: 'genres/', columns: [{ field: 'title_rus', header: 'RUS' }], ...props },
    slots,
    global: { plugins: [pinia, { install: installWidgets }] },
  })
  await vi.waitFor(() => expect(server.received.length).toBeGreaterThan(0))
  await flushPromises()
  return wrapper
}

const lastQuery = () => Object.fromEntries(new URL(server.received.at(-1)!.path, 'http://x').searchParams)

describe('AdminMetaList', () => {
  it('counts a plain list, groups the games count and lets a page fill its own cells', async () => {
    server.on('GET /api/admin/genres/', { status: 200, body: [{ id: 1, title_rus: 'Экшен', games_count: 12345 }, { id: 2, title_rus: null }] })
    const wrapper = await mountList({}, { 'cell-title_rus': '<template #cell-title_rus="{ row }"><b class="own">{{ row.title_rus ?? "—" }}</b></template>' })
    await vi.waitFor(() => expect(wrapper.find('[data-testid="admin-found"]').text()).toBe('Найдено: 2'))
    expect(wrapper.findAll('.own').map((b) => b.text())).toEqual(['Экшен', '—'])
    const counts = wrapper.findAll('tbody tr').map((tr) => tr.findAll('td').at(-1)!.text())
    expect(counts).toEqual(['12\u00a0345', '0'])
  })

  it('sends the community filters while ticked and leaves them out when unticked', async () => {
    server.on('GET /api/admin/genres/', { status: 200, body: { results: [], count: 0 } })
    const wrapper = await mountList({ showCommunityFilter: true })
    await wrapper.find('#only-community').setValue(true)
    await vi.waitFor(() => expect(lastQuery()).toMatchObject({ is_community: 'true', page: '1' }))
    await wrapper.find('#only-unconfirmed').setValue(true)
    await vi.waitFor(() => expect(lastQuery()).toMatchObject({ is_community: 'true', is_confirmed: 'false' }))
    await wrapper.find('#only-community').setValue(false)
    await vi.waitFor(() => expect(lastQuery()).not.toHaveProperty('is_community'))
    expect(lastQuery()).toMatchObject({ is_confirmed: 'false' })
    expect(wrapper.text()).toContain('Ничего не найдено')
  })

  it('loads once with the filters a page takes from its address', async () => {
    server.on('GET /api/admin/genres/', { status: 200, body: { results: [], count: 0 } })
    await mountList({ initialFilters: { author_id: '3' } })
    await flushPromises()
    expect(server.received).toHaveLength(1)
    expect(lastQuery()).toMatchObject({ author_id: '3' })
  })
})
