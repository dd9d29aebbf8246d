// The friends page in the real desktop shell, signed in as the demo player: the requests tab with
// both directions and the friends tab are saved as pictures of the window.
import { mkdirSync } from 'node:fs'
import path from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { startShell, type ShellSession } from '../support/desktopShell.js'
import { startService, type RunningService } from '../support/service.js'
import { SHOTS } from '../support/look.js'

let service: RunningService
let shell: ShellSession | undefined
const shots = SHOTS

beforeAll(async () => {
  service = await startService()
  mkdirSync(shots, { recursive: true })
  shell = await startShell()
  await shell.waitForUrl((url) => url.startsWith('vantor://localhost/'))
})

afterAll(async () => {
  await shell?.close()
  await service?.stop()
})

const run = <T>(script: string, args: unknown[] = []) => shell!.command<T>('POST', '/execute/sync', { script, args })

async function shoot(name: string) {
  // The reveal animations end first.
  await new Promise((r) => setTimeout(r, 1500))
  shell!.screenshot(path.join(shots, `${name}.png`))
}

describe('the friends page in the desktop shell', () => {
  it('shows requests both ways and the friends with their pictures', async () => {
    const token = await service.issueToken('player')
    await run(`localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: arguments[0] }))`, [token])
    await run(`location.assign('/user/friends?tab=requests')`)
    await shell!.waitForUrl((url) => url === 'vantor://localhost/user/friends?tab=requests')
    await shell!.find('[data-testid="friend-request"]')
    const directions = await run<string[]>(
      `return [...document.querySelectorAll('[data-testid="friend-request"]')].map((r) => r.getAttribute('data-direction'))`,
    )
    expect(directions).toEqual(['incoming', 'incoming', 'outgoing'])
    await shoot('shell-friends-requests')

    await shell!.click(await shell!.find('#friends-tab-0'))
    await shell!.find('[data-testid="friend-card"]')
    // Every picture of a friend loaded from the service.
    const pictures = await run<boolean[]>(
      `return [...document.querySelectorAll('[data-testid="friend-card"] img')].map((img) => img.complete && img.naturalWidth > 0)`,
    )
    expect(pictures.length).toBeGreaterThan(0)
    await shoot('shell-friends')
    expect(pictures.every(Boolean)).toBe(true)
  })
})
