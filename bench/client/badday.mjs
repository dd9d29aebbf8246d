// The client on a bad day, in headless Chromium against the local service, as ratios to the same
// figures with a service that answers at once:
// - first paint of the layout (the bar with the stored user) after start-up, with every call of
//   the service answered after 3 s;
// - the time from the service's return after an outage to fresh data on the page, without the
//   player touching anything (the connection watch's retries and the page's reload).
// The service's calls are held back or refused by the browser's request routing, the same way in
// both halves of each ratio.
import { launchChromium, requireBuilds, startLocalService } from './harness.mjs'

const rounds = Number(process.env.ROUNDS ?? 5)
const SLOW_MS = 3000

requireBuilds('bad day')

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b)
  return sorted[Math.floor(sorted.length / 2)]
}
const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms))

/** A page signed in as the player, whose calls to the service go through a switch of the bench. */
async function openPage(browser, service, session) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'ru-RU' })
  await context.addInitScript(({ token, user }) => {
    if (localStorage.getItem('auth')) return
    localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: token }))
    localStorage.setItem('user', JSON.stringify({ user }))
  }, session)
  const road = { mode: 'prompt' }
  await context.route(`${service.api}/**`, async (route) => {
    if (road.mode === 'down') return route.abort('connectionrefused')
    if (road.mode === 'slow') await wait(SLOW_MS)
    return route.continue()
  })
  const page = await context.newPage()
  return { context, page, road }
}

const barReady = () => !!document.querySelector('.layout [data-testid="user-nickname"]')

/** Waits for `ready` in the page; a time-out names what was awaited. */
async function until(page, what, ready) {
  try {
    await page.waitForFunction(ready, undefined, { polling: 'raf', timeout: 30_000 })
  } catch (error) {
    throw new Error(`${what} on ${page.url()}: ${error.message}`)
  }
}

async function firstPaint(browser, service, session, mode) {
  const { context, page, road } = await openPage(browser, service, session)
  road.mode = mode
  await page.goto(`${service.web}/user/friends`, { waitUntil: 'commit' })
  await until(page, 'the bar', barReady)
  const ms = await page.evaluate(() => performance.now())
  await context.close()
  return ms
}

const notificationsFresh = () =>
  !document.querySelector('[data-testid="connection-banner"]') && document.querySelectorAll('.notification-item').length > 0

/** From the moment the page is asked for (prompt) or the service returns (after an outage) to its fresh data. */
async function toFreshData(browser, service, session, afterOutage) {
  const { context, page, road } = await openPage(browser, service, session)
  await page.goto(`${service.web}/user/dashboard`)
  // The frame paints before the first navigation is through: wait for the page itself.
  await until(page, 'the dashboard', () => !!document.querySelector('.layout [data-testid="user-nickname"]') && !document.querySelector('[data-testid="page-skeleton"]') && !!document.querySelector('.dashboard'))
  let started
  if (afterOutage) {
    road.mode = 'down'
    await page.evaluate(() => {
      history.pushState(history.state, '', '/user/notifications')
      dispatchEvent(new PopStateEvent('popstate', { state: history.state }))
    })
    await page.waitForSelector('[data-state="unreachable"]', { timeout: 30_000 })
    // The service comes back at some moment of the retry schedule, not just after a try.
    await wait(500 + Math.random() * 3000)
    started = Date.now()
    road.mode = 'prompt'
  } else {
    started = Date.now()
    await page.evaluate(() => {
      history.pushState(history.state, '', '/user/notifications')
      dispatchEvent(new PopStateEvent('popstate', { state: history.state }))
    })
  }
  await until(page, 'fresh notifications', notificationsFresh)
  const ms = Date.now() - started
  await context.close()
  return ms
}

let service
let browser
let status = 0
try {
  service = await startLocalService({ name: 'bench-badday' })
  const token = service.issueToken('player')
  const user = await (await fetch(`${service.api}/api/account/user/`, { headers: { Authorization: `Bearer ${token}` } })).json()
  const session = { token, user }
  browser = await launchChromium()
  // One round to warm the service and the disk.
  await firstPaint(browser, service, session, 'prompt')
  await toFreshData(browser, service, session, false)

  const paint = { prompt: [], slow: [] }
  const fresh = { prompt: [], outage: [] }
  for (let i = 0; i < rounds; i++) {
    paint.prompt.push(await firstPaint(browser, service, session, 'prompt'))
    paint.slow.push(await firstPaint(browser, service, session, 'slow'))
    fresh.prompt.push(await toFreshData(browser, service, session, false))
    fresh.outage.push(await toFreshData(browser, service, session, true))
  }
  const line = (name, ms, base) =>
    console.log(`${name.padEnd(44)} median ${median(ms).toFixed(0).padStart(5)} ms over ${rounds} rounds${base ? `  ratio ${(median(ms) / median(base)).toFixed(2)}x` : ''}`)
  line('first paint of the layout, prompt service', paint.prompt)
  line(`first paint of the layout, service after ${SLOW_MS / 1000} s`, paint.slow, paint.prompt)
  line('fresh notifications, prompt service', fresh.prompt)
  line('fresh notifications from the service return', fresh.outage, fresh.prompt)
} catch (error) {
  console.error('bad day:', error.message)
  status = 1
} finally {
  await browser?.close()
  await service?.stop()
}
process.exit(status)
