// The landing page in the real desktop shell: its pages come from the app protocol, so the
// service is another site and its wait-list cookie a third-party one. An anonymous visitor's
// wait must still be kept across a reload. Also saves how "/welcome" and "/about" look there.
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

const PROJECT = 'radio'
/** The project's wait button state once the page has its wait lists: "true", "false" or null before. */
const WAIT_STATE = `
  const button = document.querySelector('[data-project="${PROJECT}"] .wait-button')
  return button && document.querySelector('.wait-button__count') ? button.getAttribute('aria-pressed') : null`
const COUNT = `const c = document.querySelector('[data-project="${PROJECT}"] .wait-button__count'); return c ? Number(c.textContent) : 0`

async function until<T>(what: string, attempt: () => Promise<T | null>, timeoutMs = 30_000): Promise<T> {
  const end = Date.now() + timeoutMs
  while (Date.now() < end) {
    const value = await attempt()
    if (value !== null) return value
    await new Promise((r) => setTimeout(r, 200))
  }
  throw new Error(`timed out waiting for ${what}`)
}

const run = <T>(script: string) => shell!.command<T>('POST', '/execute/sync', { script, args: [] })
/** Saves the window once the reveal animations have had time to end. */
async function shoot(name: string) {
  await new Promise((r) => setTimeout(r, 1500))
  shell!.screenshot(path.join(shots, `${name}.png`))
}

describe('the public pages in the desktop shell', () => {
  it('keeps an anonymous visitor’s wait after a reload, through the service’s cookie', async () => {
    const session = shell!
    await run(`location.assign('/welcome')`)
    await session.waitForUrl((url) => url === 'vantor://localhost/welcome')
    expect(await until('the wait lists', () => run<string | null>(WAIT_STATE))).toBe('false')
    const before = await run<number>(COUNT)
    await shoot('shell-welcome')

    // Centred first, so that the floating support button in the corner cannot take the click.
    await run(`document.querySelector('[data-project="${PROJECT}"] .wait-button').scrollIntoView({ block: 'center' })`)
    await session.click(await session.find(`[data-project="${PROJECT}"] .wait-button`))
    await until('the wait to be taken', async () => ((await run<string | null>(WAIT_STATE)) === 'true' ? true : null)).catch((error) => {
      throw new Error(`${error.message}; service log:\n${service.output().split('\n').filter((l) => l.includes('ecosystem')).join('\n')}`)
    })
    expect(await run<number>(COUNT)).toBe(before + 1)

    await run('location.reload()')
    await until('the page to load again', async () => ((await run<number>(`return document.querySelectorAll('.wait-button').length`)) > 0 ? true : null))
    // Known again by the cookie alone: nobody is signed in.
    expect(await until('the wait lists after the reload', () => run<string | null>(WAIT_STATE))).toBe('true')
    expect(await run<number>(COUNT)).toBe(before + 1)
    expect(await run<string | null>(`return localStorage.getItem('auth')`)).toBeNull()
  })

  it('shows the about page', async () => {
    const session = shell!
    await run(`location.assign('/about')`)
    await session.waitForUrl((url) => url === 'vantor://localhost/about')
    await session.findByText('h2', 'Готов?')
    await shoot('shell-about')
  })
})
