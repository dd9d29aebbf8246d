import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { closeBrowser, newPage } from '../support/browser.js'
import { startService, type RunningService } from '../support/service.js'
import { navigate, signIn } from '../support/session.js'

let service: RunningService

beforeAll(async () => {
  service = await startService()
})

afterAll(async () => {
  await closeBrowser()
  await service?.stop()
})

describe('buying a subscription', () => {
  it('a player buys a monthly gold plan on the payment form, waits for the check and sees the new tier in the bar', async () => {
    const page = await newPage()
    await signIn(page, service, 'player')
    const card = page.getByTestId('user-card')
    await expect.poll(() => card.getAttribute('data-tier'), { timeout: 20_000 }).toBe('silver')

    await navigate(page, service, '/subscription')
    // The player pays for silver: its card carries the marker instead of a button, the free one none.
    await page.getByTestId('plan-silver').getByTestId('plan-current').waitFor()
    expect(await page.getByTestId('plan-free').getByTestId('plan-current').count()).toBe(0)
    expect(await page.getByTestId('buy-silver').count()).toBe(0)
    await page.getByTestId('billing-monthly').click()
    const gold = page.getByTestId('plan-gold')
    expect(await gold.getByTestId('plan-price').textContent()).toContain('197 ₽/мес')
    expect(await gold.getByTestId('plan-note').textContent()).toBe('166₽/мес при годовой')

    const popup = page.context().waitForEvent('page')
    await page.getByTestId('buy-gold').click()
    const form = await popup
    await form.waitForLoadState()
    expect(new URL(form.url()).origin).toBe(service.apiBase)
    expect(await form.locator('.sum').textContent()).toBe('197 ₽')
    await page.waitForURL(/\/subscription\/confirmation\?paymentId=/)
    await page.getByText('Ожидаем оплаты').waitFor()

    await form.getByRole('button', { name: 'Оплатить' }).click()
    await form.getByRole('heading', { name: 'Платёж принят' }).waitFor()

    // The first check runs 20 s after the page opened.
    await page.getByTestId('payment-success').waitFor({ timeout: 40_000 })
    expect(await page.getByTestId('payment-success').textContent()).toBe('Успешный успех!')

    await page.getByRole('button', { name: 'Вернутся в панель' }).click()
    await page.waitForURL(`${service.webBase}/user/dashboard`)
    await expect.poll(() => page.getByTestId('user-card').getAttribute('data-tier'), { timeout: 10_000 }).toBe('gold')
    // After the purchase the marker has moved to the plan bought.
    await navigate(page, service, '/subscription')
    await page.getByTestId('plan-gold').getByTestId('plan-current').waitFor()
    expect(await page.getByTestId('plan-silver').getByTestId('plan-current').count()).toBe(0)
    expect(await page.getByTestId('buy-silver').count()).toBe(1)
    await page.context().close()
  })

  it('a signed-out visitor pressing "Оформить" lands on the sign-in page that returns to the plans', async () => {
    const page = await newPage()
    await page.goto(service.webBase + '/subscription')
    await page.getByTestId('buy-silver').click()
    await page.waitForURL(/\/account\/auth/)
    expect(page.url()).toBe(`${service.webBase}/account/auth?returnUrl=%2Fsubscription`)
    await page.context().close()
  })
})
