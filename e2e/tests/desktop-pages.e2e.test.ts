// The newer pages in the real desktop shell, as the demo player and as staff: each one shows its
// content from the app protocol with the service as another site, and is saved as a picture of
// the window for a person to look at.
import { mkdirSync } from 'node:fs'
import path from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { startShell, type ShellSession } from '../support/desktopShell.js'
import { SHOTS } from '../support/look.js'
import { startService, type RunningService } from '../support/service.js'

let service: RunningService
let shell: ShellSession | undefined

beforeAll(async () => {
  service = await startService()
  mkdirSync(SHOTS, { recursive: true })
  shell = await startShell()
  await shell.waitForUrl((url) => url.startsWith('vantor://localhost/'))
})

afterAll(async () => {
  await shell?.close()
  await service?.stop()
})

const run = <T>(script: string, args: unknown[] = []) => shell!.command<T>('POST', '/execute/sync', { script, args })

async function signInAs(nickname: string) {
  const token = await service.issueToken(nickname)
  await run(`localStorage.clear(); localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: arguments[0] }))`, [token])
}

/** Opens an address of the client, waits for what shows that its content arrived, and saves the window. */
async function visit(address: string, ready: string, picture: string) {
  await run(`location.assign(arguments[0])`, [address])
  await shell!.waitForUrl((url) => url === `vantor://localhost${address}`)
  await shell!.find(ready, 30_000)
  expect(await run<boolean>(`return !document.querySelector('[role="alert"]')`)).toBe(true)
  // Pictures and reveal animations settle first.
  await new Promise((r) => setTimeout(r, 1500))
  shell!.screenshot(path.join(SHOTS, `${picture}.png`))
}

describe('the newer pages in the desktop shell', () => {
  it('shows the player’s pages', async () => {
    await signInAs('player')
    await visit('/user/dashboard', '.game-section', 'shell-dashboard')
    await visit('/subscription', '[data-testid="buy-gold"]', 'shell-subscription')
    await visit('/games/900001/my-progress', '.progress-page button', 'shell-my-progress')
    await visit('/games/900001/achivements', '.ach-card', 'shell-achievements')
    await visit('/user/messages', '[role="tablist"]', 'shell-messages')
  })

  it('shows the staff’s games list', async () => {
    await signInAs('moderator')
    await visit('/user/admin/games', 'table tbody tr', 'shell-admin-games')
  })
})
