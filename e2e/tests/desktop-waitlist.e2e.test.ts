// The landing page in the real desktop shell: its pages come from the app protocol, so the
// service is another site and its wait-list cookie a third-party one. An anonymous visitor's
// wait must still be kept across a reload. Also saves how "/welcome" and "/about" look there.
import { describe, expect, it } from 'vitest'
import { useDesktopPage } from '../support/desktopPage.js'

const desk = useDesktopPage()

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

describe('the public pages in the desktop shell', () => {
  it('keeps an anonymous visitor’s wait after a reload, through the service’s cookie', async () => {
    const session = desk.shell
    await desk.open('/welcome')
    expect(await until('the wait lists', () => desk.run<string | null>(WAIT_STATE))).toBe('false')
    const before = await desk.run<number>(COUNT)
    await desk.shoot('shell-welcome')

    // Centred first, so that the floating support button in the corner cannot take the click.
    await desk.run(`document.querySelector('[data-project="${PROJECT}"] .wait-button').scrollIntoView({ block: 'center' })`)
    await session.click(await session.find(`[data-project="${PROJECT}"] .wait-button`))
    await until('the wait to be taken', async () => ((await desk.run<string | null>(WAIT_STATE)) === 'true' ? true : null)).catch((error) => {
      throw new Error(`${error.message}; service log:\n${desk.service.output().split('\n').filter((l) => l.includes('ecosystem')).join('\n')}`)
    })
    expect(await desk.run<number>(COUNT)).toBe(before + 1)

    await desk.run('location.reload()')
    await until('the page to load again', async () => ((await desk.run<number>(`return document.querySelectorAll('.wait-button').length`)) > 0 ? true : null))
    // Known again by the cookie alone: nobody is signed in.
    expect(await until('the wait lists after the reload', () => desk.run<string | null>(WAIT_STATE))).toBe('true')
    expect(await desk.run<number>(COUNT)).toBe(before + 1)
    expect(await desk.run<string | null>(`return localStorage.getItem('auth')`)).toBeNull()
  })

  it('shows the about page', async () => {
    await desk.open('/about')
    await desk.shell.findByText('h2', 'Готов?')
    await desk.shoot('shell-about')
  })
})
