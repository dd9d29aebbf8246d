export const DASHBOARD_PATH = '/user/dashboard'
export const SIGN_IN_PATH = '/account/auth'

/**
 * Whether an address is a path inside the client. "//host" and "/\host" are read by browsers as
 * another site, and control characters can hide either, so all of them are refused.
 */
export function isClientPath(value: unknown): value is string {
  if (typeof value !== 'string' || !value.startsWith('/')) return false
  if (value.startsWith('//') || value.includes('\\')) return false
  // eslint-disable-next-line no-control-regex
  return !/[\u0000-\u001f\u007f]/.test(value)
}

/** Where a signed-in user who opens the sign-in page goes: the return address when it is safe, else the dashboard. */
export function afterSignInPath(returnUrl: unknown): string {
  const value = Array.isArray(returnUrl) ? returnUrl[0] : returnUrl
  return isClientPath(value) ? value : DASHBOARD_PATH
}
