// The data behind the support widget's three views. Ticket data lives only while the dialog is
// open: every opening of the list or of a ticket loads it again.
import { computed, reactive, ref, shallowRef, watch } from 'vue'
import { errorText } from '../api/errors'
import { useLatest } from '../async/latest'
import { useAuthStore } from '../stores/auth'
import { useSupportStore } from '../stores/support'
import { useSupportApi, type Ticket } from './useSupportApi'

export const CREATE_FAILED = 'Не удалось отправить обращение'

function blankForm() {
  return { category: 'bug', subject: '', message: '' }
}

function byTime(a: { created_at: string; id: number | string }, b: { created_at: string; id: number | string }): number {
  const ta = Date.parse(a.created_at)
  const tb = Date.parse(b.created_at)
  if (ta !== tb && !Number.isNaN(ta) && !Number.isNaN(tb)) return ta - tb
  return Number(a.id) - Number(b.id)
}

export function useSupportWidget() {
  const support = useSupportStore()
  const auth = useAuthStore()
  const api = useSupportApi()

  const signedIn = computed(() => auth.isAuthenticated && !!auth.accessToken)

  const tickets = shallowRef<Ticket[]>([])
  const listLoading = ref(false)
  const ticket = shallowRef<Ticket | null>(null)
  const ticketLoading = ref(false)
  const form = reactive(blankForm())
  const submitting = ref(false)
  const formError = ref('')
  /** Why the last reply did not go out; its text stays in the box to be sent again. */
  const replyError = ref('')
  const reply = ref('')
  const sending = ref(false)

  const canSubmit = computed(() => !submitting.value && form.subject.trim() !== '' && form.message.trim() !== '')
  const canReply = computed(() => !sending.value && reply.value.trim() !== '')

  // Only the latest load may fill a view: a slow answer for a view already left is dropped.
  const latest = useLatest()

  async function loadList() {
    const ticket = latest.start()
    listLoading.value = true
    try {
      const answer = await api.listTickets()
      if (ticket.isCurrent()) tickets.value = Array.isArray(answer?.items) ? answer.items : []
    } catch (error) {
      console.error('Failed to load support tickets', error)
      if (ticket.isCurrent()) tickets.value = []
    } finally {
      if (ticket.isCurrent()) listLoading.value = false
    }
  }

  async function loadTicket(id: number | string) {
    const current = latest.start()
    ticketLoading.value = true
    try {
      const answer = await api.getTicket(id)
      if (!current.isCurrent()) return
      const messages = Array.isArray(answer?.messages) ? [...answer.messages].sort(byTime) : []
      ticket.value = { ...answer, messages }
    } catch (error) {
      // The view keeps what it showed.
      console.error('Failed to load support ticket', error)
    } finally {
      if (current.isCurrent()) ticketLoading.value = false
    }
  }

  watch(
    () => [support.isOpen, support.view, support.selectedTicketId, support.prefill, signedIn.value] as const,
    ([isOpen, view, id, prefill, signed]) => {
      if (!isOpen || !signed) return
      if (view === 'list') void loadList()
      else if (view === 'detail' && id !== null) {
        if (ticket.value && String(ticket.value.id) !== String(id)) ticket.value = null
        void loadTicket(id)
      } else if (view === 'create' && prefill) {
        form.category = prefill.category || 'bug'
        form.subject = prefill.subject ?? ''
        form.message = prefill.message ?? ''
        formError.value = ''
      }
    },
    { immediate: true },
  )

  watch(
    () => support.isOpen,
    (isOpen) => {
      if (isOpen) return
      latest.cancel()
      tickets.value = []
      ticket.value = null
      listLoading.value = false
      ticketLoading.value = false
    },
  )

  async function submit() {
    if (!canSubmit.value) return
    submitting.value = true
    formError.value = ''
    try {
      const created = await api.createTicket({ category: form.category, subject: form.subject, message: form.message })
      Object.assign(form, blankForm())
      support.prefill = null
      if (created && created.id !== undefined && created.id !== null) support.showDetail(created.id)
      else support.showList()
    } catch (error) {
      console.error('Failed to create a support ticket', error)
      formError.value = errorText(error, CREATE_FAILED)
    } finally {
      submitting.value = false
    }
  }

  async function sendReply() {
    const content = reply.value.trim()
    const current = ticket.value
    if (!content || !current || sending.value) return
    sending.value = true
    replyError.value = ''
    try {
      await api.sendMessage(current.id, content)
      reply.value = ''
      await loadTicket(current.id)
    } catch (error) {
      // The unsent text stays in the box.
      console.error('Failed to send a support reply', error)
      replyError.value = errorText(error, 'Не удалось отправить ответ')
    } finally {
      sending.value = false
    }
  }

  return {
    signedIn,
    tickets,
    listLoading,
    ticket,
    ticketLoading,
    form,
    submitting,
    formError,
    replyError,
    canSubmit,
    reply,
    sending,
    canReply,
    submit,
    sendReply,
  }
}
