import { currentToken } from '../stores/auth'

/** The JSON content type and, when a token is given, the bearer authorisation. */
export function authJsonHeaders(token: string | null | undefined): Record<string, string> {
  const headers: Record<string, string> = { 'Content-Type': 'application/json' }
  if (typeof token === 'string' && token !== '') headers.Authorization = `Bearer ${token}`
  return headers
}

/** The headers every JSON call carries, with the token the session holds at the moment of the call. */
export function commonHeaders(): Record<string, string> {
  return authJsonHeaders(currentToken())
}
