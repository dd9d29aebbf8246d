import { flushPromises, mount } from '@vue/test-utils'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { registerUserBoundStore } from '@/core/stores/session'
import { useAuthStore } from '@/core/stores/auth'
import { freshStoreLayer } from '../../tests/support/pinia'
import AdminSidebar from './AdminSidebar.vue'

beforeEach(() => localStorage.clear())

async function mountSidebar(path: string) {
  const pinia = freshStoreLayer()
  const Blank = { render: () => null }
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: Blank }] })
  await router.push(path)
  const wrapper = mount(AdminSidebar, { global: { plugins: [pinia, router] } })
  await flushPromises()
  return { wrapper, router }
}

const openGroups = (wrapper: Awaited<ReturnType<typeof mountSidebar>>['wrapper']) =>
  wrapper.findAll('[data-group]').filter((g) => g.find('button').attributes('aria-expanded') === 'true').map((g) => g.attributes('data-group'))

describe('AdminSidebar', () => {
  it('keeps the active group open, opens one more at a time and follows the address', async () => {
    const { wrapper, router } = await mountSidebar('/user/admin/parsing/hltb/')
    expect(openGroups(wrapper)).toEqual(['parsing'])
    expect(wrapper.findAll('[aria-current="page"]').map((a) => a.text())).toEqual(['Сводка по источникам', 'HowLongToBeat'])

    await wrapper.find('[data-group="meta"] button').trigger('click')
    expect(openGroups(wrapper)).toEqual(['meta', 'parsing'])
    await wrapper.find('[data-group="finance"] button').trigger('click')
    expect(openGroups(wrapper)).toEqual(['parsing', 'finance'])

    await router.push('/user/admin/games')
    await flushPromises()
    expect(openGroups(wrapper)).toEqual(['content', 'finance'])
    expect(wrapper.find('[data-group="content"] i').classes()).toContain('fa-solid')
    expect(wrapper.text()).toMatch(/v\d+\.\d+\.\d+/)
  })

  it('"Выход" ends the whole session and leaves for the sign-in page', async () => {
    const staffData = vi.fn()
    registerUserBoundStore('admin-test-store', staffData)
    const { wrapper, router } = await mountSidebar('/user/admin/games')
    useAuthStore().setToken('staff-token')

    await wrapper.find('[data-testid="admin-exit"]').trigger('click')
    await flushPromises()
    expect(staffData).toHaveBeenCalledOnce()
    expect(useAuthStore().accessToken).toBeFalsy()
    expect(router.currentRoute.value.path).toBe('/account/auth')
  })
})
