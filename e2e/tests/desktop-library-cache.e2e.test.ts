// The real desktop shell with a 10,000-game library: the library's copy is kept in the web view's
// IndexedDB, so after a reload the user is still signed in and the library comes from the device
// without being fetched again.
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { startShell, type ShellSession } from '../support/desktopShell.js'
import { startService, type RunningService } from '../support/service.js'

const LIBRARY_CALL = '/api/account/user-games/'

let service: RunningService
let shell: ShellSession | undefined

beforeAll(async () => {
  service = await startService()
})

afterAll(async () => {
  await shell?.close()
  await service?.stop()
})

/** Library requests the service has answered so far, from its request log. */
const libraryRequests = () => service.output().split('\n').filter((line) => line.includes(`GET ${LIBRARY_CALL} `)).length

/** How many entries the library's copy on the device holds (0 while none is saved). */
const SAVED_ENTRIES = `
  const done = arguments[arguments.length - 1]
  const open = indexedDB.open('vantor-cache')
  // Looking must not create the database: the client's own first open sets it up.
  open.onupgradeneeded = () => open.transaction.abort()
  open.onerror = () => done(0)
  open.onsuccess = () => {
    const db = open.result
    if (!db.objectStoreNames.contains('lists')) return done(0)
    const read = db.transaction('lists', 'readonly').objectStore('lists').get('games.library')
    read.onsuccess = () => done(read.result ? read.result.count : 0)
    read.onerror = () => done(0)
  }`

/** The service addresses this document has fetched, by path. */
const FETCHED_PATHS = `return performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname)`

/** The nickname the navigation bar shows for the signed-in user, or null while it shows none. */
const SIGNED_IN_AS = `const el = document.querySelector('[data-testid="user-nickname"]'); return el ? el.textContent.trim() : null`

describe('the desktop shell with a 10,000-game library', () => {
  it('keeps the library on the device: after a reload still signed in, and the library is not fetched again', async () => {
    const token = await service.issueToken('collector')
    shell = await startShell()
    const session = shell
    await session.waitForUrl((url) => url.startsWith('vantor://localhost/'))

    // The sign-on page has no button for this account: its token is put where signing in puts it.
    await session.command('POST', '/execute/sync', {
      script: `localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: arguments[0] })); location.assign('/user/library')`,
      args: [token],
    })
    await session.waitForUrl((url) => url === 'vantor://localhost/user/library')
    await session.find('[data-testid="user-game-card"]', 90_000)
    const signedInAs = () => session.command<string | null>('POST', '/execute/sync', { script: SIGNED_IN_AS, args: [] })
    await expect.poll(signedInAs, { timeout: 20_000 }).toBe('@collector')
    expect(libraryRequests()).toBe(1)

    // The copy is saved in the background once the page is idle.
    const saved = () => session.command<number>('POST', '/execute/async', { script: SAVED_ENTRIES, args: [] })
    await expect.poll(saved, { timeout: 60_000, interval: 500 }).toBeGreaterThanOrEqual(10_000)

    await session.command('POST', '/refresh', {})
    await session.find('[data-testid="user-game-card"]', 60_000)
    expect(await session.url()).toBe('vantor://localhost/user/library')
    await expect.poll(signedInAs, { timeout: 20_000 }).toBe('@collector')

    // The reloaded page asked the service who is signed in, and nothing about the library.
    const fetched = await session.command<string[]>('POST', '/execute/sync', { script: FETCHED_PATHS, args: [] })
    expect(fetched).toContain('/api/account/user/')
    expect(fetched).not.toContain(LIBRARY_CALL)
    expect(libraryRequests()).toBe(1)
    const shown = await session.command<string>('POST', '/execute/sync', {
      script: `return document.querySelector('[data-testid="library-grid"]').dataset.shown`,
      args: [],
    })
    expect(Number(shown)).toBeGreaterThan(0)
  })
})
