import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import type { Page } from 'playwright-core'
import { closeBrowser, newPage } from '../support/browser.js'
import { startService, type RunningService } from '../support/service.js'
import { navigate, signIn as signInAs, type DemoAccount } from '../support/session.js'

let service: RunningService
const signIn = (page: Page, account: DemoAccount, signInPath?: string) => signInAs(page, service, account, signInPath)

beforeAll(async () => {
  service = await startService()
})

afterAll(async () => {
  await closeBrowser()
  await service?.stop()
})

async function stored(page: Page, key: string): Promise<unknown> {
  const raw = await page.evaluate((k) => localStorage.getItem(k), key)
  return raw === null ? null : JSON.parse(raw)
}

async function serviceUser(token: string): Promise<Record<string, unknown>> {
  const res = await fetch(`${service.apiBase}/api/account/user/`, { headers: { Authorization: `Bearer ${token}` } })
  expect(res.status).toBe(200)
  return (await res.json()) as Record<string, unknown>
}

async function tokenOf(page: Page): Promise<string> {
  const auth = (await stored(page, 'auth')) as { accessToken: string | null }
  expect(auth.accessToken).toBeTruthy()
  return auth.accessToken as string
}

describe('sign-in against the local service', () => {
  it('signs a new user in, lands on the dashboard, and keeps the session over a reload', async () => {
    const page = await newPage()
    await signIn(page, 'new')

    const nickname = page.getByTestId('nickname')
    await expect(nickname.textContent()).resolves.toMatch(/^@gamer_\d+$/)
    expect(await page.title()).toBe('Актуальное для тебя | Вантор')
    const token = await tokenOf(page)
    const shown = await nickname.textContent()

    await page.reload()
    await page.getByTestId('nickname').waitFor()
    expect(new URL(page.url()).pathname).toBe('/user/dashboard')
    expect(await page.getByTestId('nickname').textContent()).toBe(shown)
    expect(await tokenOf(page)).toBe(token)
    await page.context().close()
  })

  it('sends a guarded address without a token to the sign-in page with the return address', async () => {
    const page = await newPage()
    await page.goto(service.webBase + '/user/library')
    await page.waitForURL(/\/account\/auth/)
    expect(page.url()).toBe(`${service.webBase}/account/auth?returnUrl=%2Fuser%2Flibrary`)
    // The sign-in page is loaded on demand: wait for it rather than reading its state once.
    await page.getByRole('heading', { name: 'Войти в Вантор' }).waitFor({ state: 'visible' })
    await page.context().close()
  })

  it('ends the session at the next guarded navigation once the service revoked the token', async () => {
    const page = await newPage()
    await signIn(page, 'player')
    await expect(page.getByTestId('nickname').textContent()).resolves.toBe('@player')

    await service.revokeTokens('player')
    // An in-app navigation, as a menu link makes it, ends on the sign-in page.
    await navigate(page, service, '/user/library').catch(() => undefined)
    await page.waitForURL(`${service.webBase}/account/auth?returnUrl=%2Fuser%2Flibrary`)

    expect(await stored(page, 'auth')).toEqual({ isAuthenticated: false, accessToken: null })
    expect(await stored(page, 'user')).toEqual({ user: {} })
    await page.context().close()
  })

  it.each([
    ['its address', '/account/auth?ref=friend-42', null, 'friend-42'],
    ['local storage when the address has none', '/account/auth', 'welcome-ref', 'welcome-ref'],
  ])('records a referral given to the sign-in page through %s on the new account', async (_name, path, kept, expected) => {
    const page = await newPage()
    if (kept) {
      // The welcome pages keep the referral in local storage for the client's own origin.
      await page.goto(service.webBase + '/account/auth')
      await page.evaluate((value: string) => localStorage.setItem('vantor_referral', value), kept)
    }
    await signIn(page, 'new', path)
    const user = await serviceUser(await tokenOf(page))
    expect(user.referred_by).toBe(expected)
    await page.context().close()
  })
})
