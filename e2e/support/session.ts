// Signing in and moving around the client the way a person does, shared by every browser test.
import type { Page } from 'playwright-core'
import type { RunningService } from './service.js'

/** The demo accounts of the service's sign-on page ("new" makes a fresh empty account). */
export type DemoAccount = 'player' | 'staff' | 'new'

/**
 * From the client's sign-in page through the service's sign-on page back to the dashboard.
 * `signInPath` may carry a query (a referral) for the sign-in page.
 */
export async function signIn(page: Page, service: RunningService, account: DemoAccount, signInPath = '/account/auth'): Promise<void> {
  await page.goto(service.webBase + signInPath)
  await page.getByRole('button', { name: 'Войти через Вантор' }).click()
  await page.waitForURL((url) => url.origin === service.apiBase, { timeout: 20_000 })
  await page.click(`[data-account="${account}"]`)
  await page.waitForURL(`${service.webBase}/user/dashboard`, { timeout: 20_000 })
}

/**
 * Makes the page start signed in as any account (also those without a sign-on button), with a
 * token the service issued, as if the person had signed in before. Returns the token.
 */
export async function startSignedIn(page: Page, service: RunningService, user: string | number): Promise<string> {
  const token = await service.issueToken(user)
  await page.addInitScript((value) => {
    if (!localStorage.getItem('auth')) localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: value }))
  }, token)
  return token
}

/** An in-app navigation, as a link of the client makes it; waits for the address to change. */
export async function navigate(page: Page, service: RunningService, path: string): Promise<void> {
  await page.evaluate((p) => {
    history.pushState(history.state, '', p)
    dispatchEvent(new PopStateEvent('popstate', { state: history.state }))
  }, path)
  await page.waitForURL(service.webBase + path)
}

/** Switches the account's theme on the service, as the bar's switch does. */
export async function setNightmode(service: RunningService, token: string, on: boolean): Promise<void> {
  const res = await fetch(`${service.apiBase}/api/account/user/`, {
    method: 'PATCH',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({ nightmode: on }),
  })
  if (res.status !== 200) throw new Error(`Switching the theme answered ${res.status}`)
}
