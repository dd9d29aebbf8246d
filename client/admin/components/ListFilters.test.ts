import { flushPromises, mount } from '@vue/test-utils'
import Select from 'primevue/select'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer } from '../../tests/support/testServer'
import { useAuthStore } from '@/core/stores/auth'
import { installWidgets } from '@/core/ui/widgets'
import AdminMetaList from './AdminMetaList.vue'
import ListFilterCheck from './ListFilterCheck.vue'
import ListFilterSelect from './ListFilterSelect.vue'

const server = withTestServer()

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {})
  server.on('GET /api/admin/users/', { status: 200, body: { count: 0, results: [] } })
})

const FILTERS = `<template #filters="{ list }">
  <ListFilterSelect :list="list" name="platform" :options="[{ label: 'Все платформы', value: '' }, { label: 'Steam', value: 'steam' }]" label="Платформы" />
  <ListFilterCheck :list="list" name="is_admin" label="Только админы" input-id="only-admins" />
</template>`

async function mountList(initialFilters: Record<string, string> = {}) {
  const pinia = freshStoreLayer()
  useAuthStore().setToken('staff-token')
  const wrapper = mount(AdminMetaList, {
    props: { endpoint: 'users/', columns: [{ field: 'nickname', header: 'Юзер' }], initialFilters },
    slots: { filters: FILTERS },
    global: { plugins: [pinia, { install: installWidgets }], components: { ListFilterCheck, ListFilterSelect } },
  })
  await vi.waitFor(() => expect(server.received.length).toBeGreaterThan(0))
  await flushPromises()
  return wrapper
}

const lastQuery = () => Object.fromEntries(new URL(server.received.at(-1)!.path, 'http://x').searchParams)

describe('list filters', () => {
  it('send a tick and a choice while set and leave them out once cleared', async () => {
    const wrapper = await mountList()
    await wrapper.find('#only-admins').setValue(true)
    await vi.waitFor(() => expect(lastQuery()).toMatchObject({ is_admin: 'true', page: '1' }))
    wrapper.findComponent(Select).vm.$emit('update:modelValue', 'steam')
    await vi.waitFor(() => expect(lastQuery()).toMatchObject({ is_admin: 'true', platform: 'steam' }))

    await wrapper.find('#only-admins').setValue(false)
    await vi.waitFor(() => expect(lastQuery()).not.toHaveProperty('is_admin'))
    wrapper.findComponent(Select).vm.$emit('update:modelValue', '')
    await vi.waitFor(() => expect(lastQuery()).not.toHaveProperty('platform'))
  })

  it('show the filters the list was made with', async () => {
    const wrapper = await mountList({ is_admin: 'true', platform: 'steam' })
    expect(lastQuery()).toMatchObject({ is_admin: 'true', platform: 'steam' })
    expect((wrapper.find('#only-admins').element as HTMLInputElement).checked).toBe(true)
    expect(wrapper.findComponent(Select).props('modelValue')).toBe('steam')
  })
})
