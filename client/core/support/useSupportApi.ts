import { supportApiRequest } from '../api/supportApi'
import { supportEndpoints } from '../api/endpoints'

/** The name under which this client files its tickets. */
export const SUPPORT_PROJECT = 'vantor-hub'

export interface TicketMessage {
  id: number | string
  content: string
  created_at: string
  /** "admin" for the support staff, anything else for the user. */
  sender_type: string
}

export interface Ticket {
  id: number | string
  subject: string
  category: string
  status: string
  created_at: string
  updated_at?: string | null
  messages?: TicketMessage[]
}

export interface TicketList {
  items: Ticket[]
}

export interface NewTicket {
  category: string
  subject: string
  message: string
  project?: string
}

/** The ticket operations of the support desk; failures reach the caller. */
export function useSupportApi() {
  return {
    listTickets: (page = 1, perPage = 20) =>
      supportApiRequest<TicketList>(supportEndpoints.tickets, { query: { page, per_page: perPage } }),
    getTicket: (id: number | string) => supportApiRequest<Ticket>(supportEndpoints.ticket(id)),
    createTicket: ({ category, subject, message, project = SUPPORT_PROJECT }: NewTicket) =>
      supportApiRequest<Ticket>(supportEndpoints.tickets, { method: 'POST', body: { category, subject, message, project } }),
    sendMessage: (id: number | string, content: string) =>
      supportApiRequest<TicketMessage>(supportEndpoints.ticketMessages(id), { method: 'POST', body: { content } }),
  }
}
