export const REFERRAL_KEY = 'vantor_referral'

function trimmed(value: unknown): string {
  return typeof value === 'string' ? value.trim() : ''
}

/** The referral to pass to sign-on: the address's `ref`, else the one the welcome pages kept. */
export function readReferral(queryRef: unknown): string | null {
  const fromQuery = trimmed(Array.isArray(queryRef) ? queryRef[0] : queryRef)
  if (fromQuery) return fromQuery
  try {
    return trimmed(globalThis.localStorage?.getItem(REFERRAL_KEY)) || null
  } catch {
    return null
  }
}
