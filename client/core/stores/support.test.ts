import { beforeEach, describe, expect, it } from 'vitest'
import { freshStoreLayer } from '../../tests/support/pinia'
import { useSupportStore } from './support'

beforeEach(() => {
  freshStoreLayer()
})

const prefill = { category: 'complaint', subject: 'Жалоба на комментарий', message: 'Текст' }
const state = () => {
  const s = useSupportStore()
  return { isOpen: s.isOpen, view: s.view, selectedTicketId: s.selectedTicketId, prefill: s.prefill }
}

describe('support store', () => {
  it.each<[string, (s: ReturnType<typeof useSupportStore>) => void, ReturnType<typeof state>]>([
    ['open without a prefill shows the list', (s) => s.open(), { isOpen: true, view: 'list', selectedTicketId: null, prefill: null }],
    ['open with a prefill, over an open ticket, shows the form', (s) => { s.open(); s.showDetail(7); s.open(prefill) }, { isOpen: true, view: 'create', selectedTicketId: null, prefill }],
    ['showDetail selects the ticket', (s) => { s.open(); s.showDetail(7) }, { isOpen: true, view: 'detail', selectedTicketId: 7, prefill: null }],
    ['showList forgets the ticket', (s) => { s.open(); s.showDetail(7); s.showList() }, { isOpen: true, view: 'list', selectedTicketId: null, prefill: null }],
    ['showCreate replaces the prefill', (s) => { s.open(prefill); s.showCreate() }, { isOpen: true, view: 'create', selectedTicketId: null, prefill: null }],
    ['close clears everything', (s) => { s.open(prefill); s.showDetail(3); s.close() }, { isOpen: false, view: 'list', selectedTicketId: null, prefill: null }],
  ])('%s', (_name, act, expected) => {
    act(useSupportStore())
    expect(state()).toEqual(expected)
  })
})
