// Controls the support widget: whether its dialog is open and which view it shows. Feature pages
// open it pre-filled (bug reports, complaints). Not persisted, but it outlives page changes, so the
// dialog stays open across a navigation.
import { defineStore } from 'pinia'
import { ref } from 'vue'

export type SupportView = 'list' | 'create' | 'detail'

export interface SupportPrefill {
  category?: string
  subject?: string
  message?: string
}

export const useSupportStore = defineStore('support', () => {
  const isOpen = ref(false)
  const view = ref<SupportView>('list')
  const selectedTicketId = ref<number | string | null>(null)
  const prefill = ref<SupportPrefill | null>(null)

  function open(value: SupportPrefill | null = null) {
    prefill.value = value
    view.value = value ? 'create' : 'list'
    selectedTicketId.value = null
    isOpen.value = true
  }

  function close() {
    isOpen.value = false
    prefill.value = null
    selectedTicketId.value = null
    view.value = 'list'
  }

  function showList() {
    view.value = 'list'
    selectedTicketId.value = null
  }

  function showCreate(value: SupportPrefill | null = null) {
    prefill.value = value
    view.value = 'create'
    selectedTicketId.value = null
  }

  function showDetail(id: number | string) {
    view.value = 'detail'
    selectedTicketId.value = id
  }

  return { isOpen, view, selectedTicketId, prefill, open, close, showList, showCreate, showDetail }
})
