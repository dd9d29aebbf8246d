import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, describe, expect, it } from 'vitest'
import { installWidgets } from '@/core/ui/widgets'
import { ApiError } from '@/core/api'
import PlanReasonDialog from './PlanReasonDialog.vue'

let wrapper: VueWrapper | null = null
afterEach(() => {
  wrapper?.unmount()
  wrapper = null
  document.body.innerHTML = ''
})

const field = () => document.body.querySelector<HTMLTextAreaElement>('textarea[aria-label="Причина отказа от платины"]')
const button = (label: string) => [...document.body.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === label)

async function open(reason: string) {
  wrapper = mount(PlanReasonDialog, {
    props: { visible: true, reason, saving: false, error: null, 'onUpdate:visible': (v: boolean) => wrapper?.setProps({ visible: v }) },
    global: { plugins: [{ install: installWidgets }] },
    attachTo: document.body,
  })
  await flushPromises()
  return wrapper
}

describe('the reason dialog of the platinum plan', () => {
  it('starts from the saved reason and hands the edited text to the save', async () => {
    const w = await open('Слишком долго')
    expect(field()?.value).toBe('Слишком долго')
    field()!.value = 'Онлайн-трофеи'
    field()!.dispatchEvent(new Event('input'))
    button('Сохранить')!.click()
    expect(w.emitted('save')).toEqual([['Онлайн-трофеи']])
  })

  it('keeps the typed text and shows the failure when the save is refused, and starts again from the saved reason next time', async () => {
    const w = await open('')
    field()!.value = 'Нет времени'
    field()!.dispatchEvent(new Event('input'))
    await w.setProps({ error: new ApiError('PATCH /x: connect ECONNREFUSED', { kind: 'unreachable' }) })
    // In the client's words, never the technical message.
    expect(document.body.querySelector('[role="alert"]')?.textContent).toContain('Нет связи с Вантором')
    expect(document.body.querySelector('[role="alert"]')?.textContent).not.toContain('ECONNREFUSED')
    expect(field()?.value).toBe('Нет времени')

    button('Отмена')!.click()
    await flushPromises()
    await w.setProps({ error: null, reason: 'Старая причина' })
    await w.setProps({ visible: true })
    await flushPromises()
    expect(field()?.value).toBe('Старая причина')
  })
})
