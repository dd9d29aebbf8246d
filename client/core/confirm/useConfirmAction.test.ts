import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, describe, expect, it } from 'vitest'
import { defineComponent, h } from 'vue'
import ConfirmHost from '../ui/ConfirmHost.vue'
import { installWidgets } from '../ui/widgets'
import { useConfirmAction } from './useConfirmAction'

let confirmations: ReturnType<typeof useConfirmAction>

const Host = defineComponent({
  setup() {
    confirmations = useConfirmAction()
    return () => h(ConfirmHost)
  },
})

function dialog(): HTMLElement {
  const found = document.body.querySelector<HTMLElement>('[role="alertdialog"], [role="dialog"]')
  if (!found) throw new Error('no dialog shown')
  return found
}

function button(label: string): HTMLButtonElement {
  const found = [...dialog().querySelectorAll('button')].find((b) => b.textContent?.trim() === label)
  if (!found) throw new Error(`no button "${label}"`)
  return found
}

afterEach(() => {
  document.body.innerHTML = ''
})

describe('confirm dialogs', () => {
  it.each<[string, 'Удалить' | 'Отмена', boolean]>([
    ['accepting', 'Удалить', true],
    ['declining', 'Отмена', false],
  ])('asks before a delete in Russian and answers %s', async (_name, choice, expected) => {
    const wrapper = mount(Host, { global: { plugins: [{ install: installWidgets }] }, attachTo: document.body })
    const answer = confirmations.confirmDelete('заметку')
    await flushPromises()
    expect(dialog().textContent).toContain('Удаление')
    expect(dialog().textContent).toContain('Удалить заметку? Это действие нельзя отменить.')
    button(choice).click()
    expect(await answer).toBe(expected)
    wrapper.unmount()
  })

  it('counts closing the dialog as a no', async () => {
    const wrapper = mount(Host, { global: { plugins: [{ install: installWidgets }] }, attachTo: document.body })
    const answer = confirmations.confirmIrreversible('Отменить подписку?', 'Отменить подписку')
    await flushPromises()
    expect(button('Отменить подписку')).toBeTruthy()
    const close = dialog().querySelector<HTMLButtonElement>('button[aria-label="Закрыть"]')
    expect(close).not.toBeNull()
    close!.click()
    await flushPromises()
    expect(await Promise.race([answer, new Promise((r) => setTimeout(() => r('still open'), 500))])).toBe(false)
    wrapper.unmount()
  })
})
