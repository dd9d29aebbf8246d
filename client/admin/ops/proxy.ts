// The outbound proxy's badge. Both pages write the same text; they differ in the colour of a
// failed check: the integrations page marks any error as a warning, the dashboard keeps the
// colour of the last status beside the error text.

export interface ProxyState {
  configured?: boolean
  error?: string | null
  status?: string | null
}

export type BadgeTone = 'muted' | 'success' | 'warning' | 'danger'
export type ProxyColours = 'integrations' | 'dashboard'

export interface ProxyBadge {
  text: string
  tone: BadgeTone
}

function statusTone(status: string | null | undefined): BadgeTone {
  if (status === 'up') return 'success'
  if (status === 'down') return 'danger'
  return 'warning'
}

export function proxyBadge(state: ProxyState | null | undefined, colours: ProxyColours): ProxyBadge {
  if (!state) return { text: '—', tone: 'muted' }
  if (!state.configured) return { text: 'не настроен (dev)', tone: 'muted' }
  if (state.error) return { text: `ошибка: ${state.error}`, tone: colours === 'dashboard' ? statusTone(state.status) : 'warning' }
  return { text: state.status || 'unknown', tone: statusTone(state.status) }
}

/**
 * A proxy address for the page: a user name and password in it become "***". The service sends
 * its preview masked already; this keeps a secret off the screen should one arrive unmasked.
 */
export function maskProxyCredentials(address: string): string {
  return address.replace(/^([a-z][a-z0-9+.-]*:\/\/)?[^@/\s]*@/i, (_m, scheme: string | undefined) => `${scheme ?? ''}***@`)
}
