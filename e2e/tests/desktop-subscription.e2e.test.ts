// Buying a plan in the real desktop shell: the payment form opens in the desktop's browser once the
// service has answered the user's click, while the window moves on to the confirmation page.
import { describe, expect, it } from 'vitest'
import { useDesktopPage } from '../support/desktopPage.js'

const desk = useDesktopPage()

describe('buying a plan in the desktop shell', () => {
  it('opens the payment form in the desktop browser and shows the confirmation page', async () => {
    const session = desk.shell
    await desk.signInAs('player')
    await desk.open('/subscription')
    await session.click(await session.find('[data-testid="billing-monthly"]'))
    await desk.run(`document.querySelector('[data-testid="buy-gold"]').scrollIntoView({ block: 'center' })`)
    await session.click(await session.find('[data-testid="buy-gold"]'))
    await session.waitForUrl((url) => url.startsWith('vantor://localhost/subscription/confirmation?paymentId='), 30_000)
    const end = Date.now() + 10_000
    while (!/Opening in the browser: http:\/\/127\.0\.0\.1:8765\/pay\//.test(session.output()) && Date.now() < end) {
      await new Promise((r) => setTimeout(r, 200))
    }
    expect(session.output()).toMatch(/Opening in the browser: http:\/\/127\.0\.0\.1:8765\/pay\//)
  })
})
