// The profile, the gamer card and a public gamer page in the real desktop shell, signed in as the
// demo player: the service's pictures load in the window, and each page is saved as a picture.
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
const loadedPictures = (selector: string) =>
  run<boolean[]>(`return [...document.querySelectorAll(arguments[0])].map((img) => img.complete && img.naturalWidth > 0)`, [selector])

async function shoot(name: string) {
  await new Promise((r) => setTimeout(r, 1500))
  shell!.screenshot(path.join(shots, `${name}.png`))
}

async function open(address: string, ready: string) {
  await run(`location.assign(arguments[0])`, [address])
  await shell!.waitForUrl((url) => url === `vantor://localhost${address}`)
  await shell!.find(ready)
}

describe('gamer identity in the desktop shell', () => {
  it('shows the profile, the gamer card and a public page with their pictures', async () => {
    const token = await service.issueToken('player')
    await run(`localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: arguments[0] }))`, [token])

    await open('/user/profile', '.platform-card')
    // The avatars come with the user record, after the page itself.
    await shell!.find('.platform-card__avatar')
    expect(await loadedPictures('.platform-card__avatar')).toEqual([true, true])
    await shoot('shell-profile-platforms')

    await open('/user/gamerCard', '#gamer-card-public')
    await shoot('shell-gamer-card')

    await open('/gamers/collector', '.gamer-game__cover')
    await shell!.find('.history-card')
    await shoot('shell-gamer-page')
    // Covers load lazily: the first ones are in view.
    const covers = await loadedPictures('.gamer-game__cover')
    expect(covers.length).toBeGreaterThan(0)
    expect(covers[0]).toBe(true)
  })
})
