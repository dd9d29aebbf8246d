// A smoke run of the real desktop shell beside the Chromium runs: the shell's own window, driven
// by WebKitWebDriver, signs in through the local service's sign-on page and comes back.
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { startService, type RunningService } from '../support/service.js'
import { startShell, type ShellSession } from '../support/desktopShell.js'

let service: RunningService
let shell: ShellSession | undefined

beforeAll(async () => {
  service = await startService()
})

afterAll(async () => {
  await shell?.close()
  await service?.stop()
})

describe('the desktop shell', () => {
  it('shows the client from its own protocol and signs in through the sign-on page in the same window', async () => {
    shell = await startShell()
    // The session drives the main window, which opened the app protocol's entry page by itself.
    expect(await shell.waitForUrl((url) => url.startsWith('vantor://localhost/'))).toMatch(/^vantor:\/\/localhost\//)

    await shell.click(await shell.findByText('button', 'Войти через Вантор'))
    await shell.waitForUrl((url) => url.startsWith(service.apiBase))
    await shell.click(await shell.find('[data-account="player"]'))

    // The sign-on site sends the window back to the app protocol, which the shell lets through.
    await shell.waitForUrl((url) => url === 'vantor://localhost/user/dashboard', 30_000)
    const nickname = await shell.find('[data-testid="nickname"]')
    await expect.poll(() => shell!.text(nickname), { timeout: 20_000 }).toBe('@player')

    // Still the one window: nothing the sign-in did opened another.
    expect(await shell.command<string[]>('GET', '/window/handles')).toHaveLength(1)
  })
})
