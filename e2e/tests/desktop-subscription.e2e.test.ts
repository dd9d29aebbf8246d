// Buying a plan in the real desktop shell: the payment form opens in the desktop's browser once the
// service has answered the user's click, while the window moves on to the confirmation page.
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { startShell, type ShellSession } from '../support/desktopShell.js'
import { startService, type RunningService } from '../support/service.js'

let service: RunningService
let shell: ShellSession | undefined

beforeAll(async () => {
  service = await startService()
  shell = await startShell()
  await shell.waitForUrl((url) => url.startsWith('vantor://localhost/'))
})

afterAll(async () => {
  await shell?.close()
  await service?.stop()
})

const run = <T>(script: string, args: unknown[] = []) => shell!.command<T>('POST', '/execute/sync', { script, args })

describe('buying a plan in the desktop shell', () => {
  it('opens the payment form in the desktop browser and shows the confirmation page', async () => {
    const session = shell!
    const token = await service.issueToken('player')
    await run(`localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: arguments[0] }))`, [token])
    await run(`location.assign('/subscription')`)
    await session.waitForUrl((url) => url === 'vantor://localhost/subscription')
    await session.click(await session.find('[data-testid="billing-monthly"]'))
    await run(`document.querySelector('[data-testid="buy-gold"]').scrollIntoView({ block: 'center' })`)
    await session.click(await session.find('[data-testid="buy-gold"]'))
    await session.waitForUrl((url) => url.startsWith('vantor://localhost/subscription/confirmation?paymentId='), 30_000)
    const end = Date.now() + 10_000
    while (!/Opening in the browser: http:\/\/127\.0\.0\.1:8765\/pay\//.test(session.output()) && Date.now() < end) {
      await new Promise((r) => setTimeout(r, 200))
    }
    expect(session.output()).toMatch(/Opening in the browser: http:\/\/127\.0\.0\.1:8765\/pay\//)
  })
})
