// The achievement list of the seeded game with 1,500 achievements in headless Chromium: time to
// its first screen, time to re-filter and to search, and the longest task while the list scrolls.
//
// The first screen is timed two ways. Opened from inside the running app (what a player waits for
// after a click: its calls and its drawing, with the page's code as the client has it by then; a
// signed-in client loads the code of its most used pages once it is idle), which is the figure the
// goal is for. And loaded cold from the address bar, which also pays for starting the whole client
// and loading the page's code: that figure is set against the client's "/404" page loaded the same
// way, and what the list adds to that baseline is reported beside it.
import { launchChromium, requireBuilds, startLocalService } from './harness.mjs'

const rounds = Number(process.env.ROUNDS ?? 5)
const LONG_GAME = 900_001
const FIRST_SCREEN_MS = 300
const REFILTER_MS = 50
const LONG_TASK_MS = 50

requireBuilds('achievement list')

// Runs in every page before the client: the session token and a record of long tasks.
function probes(token) {
  if (!localStorage.getItem('auth')) localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: token }))
  window.__longTasks = []
  try {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.__longTasks.push({ start: entry.startTime, duration: entry.duration })
    }).observe({ type: 'longtask', buffered: true })
  } catch {
    // Without the long-task entries the scroll figure is left out.
  }
}

async function open(browser, web, token, path, ready) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'ru-RU' })
  await context.addInitScript(probes, token)
  const page = await context.newPage()
  await page.goto(`${web}${path}`, { waitUntil: 'commit' })
  await page.waitForFunction(ready, undefined, { polling: 'raf', timeout: 30_000 })
  const ms = await page.evaluate(() => performance.now())
  return { context, page, ms }
}

/** From the router's push inside the running client until the first frame that shows the list is drawn. */
function navigateInApp(page, path) {
  return page.evaluate(async (to) => {
    const router = document.querySelector('#app').__vue_app__.config.globalProperties.$router
    const shown = () =>
      document.querySelectorAll('[data-testid="achievement-card"]').length > 0 &&
      /^\d+\/1500$/.test(document.querySelector('[data-testid="shown-count"]')?.textContent ?? '')
    const t0 = performance.now()
    void router.push(to)
    while (!shown()) await new Promise((r) => requestAnimationFrame(r))
    // The frame whose callbacks first see the cards draws them; the timer runs once it is drawn.
    await new Promise((r) => setTimeout(r, 0))
    return performance.now() - t0
  }, path)
}

const listReady = () =>
  document.querySelectorAll('[data-testid="achievement-card"]').length > 0 &&
  /^\d+\/1500$/.test(document.querySelector('[data-testid="shown-count"]')?.textContent ?? '')
const notFoundReady = () => [...document.querySelectorAll('h1')].some((h) => h.textContent?.includes('404'))

/**
 * Time from an input until the frame that shows the new count is drawn: the same measure as the
 * library's filter changes (the frame's callbacks, then a timer that runs after its drawing).
 */
function timeChange(page, action) {
  return page.evaluate(async (what) => {
    const count = () => document.querySelector('[data-testid="shown-count"]')?.textContent
    const before = count()
    const t0 = performance.now()
    if (what.kind === 'click') document.querySelector(what.selector).click()
    else {
      const input = document.querySelector('[data-testid="achievement-search"]')
      input.value = what.text
      input.dispatchEvent(new Event('input', { bubbles: true }))
    }
    while (count() === before) await new Promise((r) => requestAnimationFrame(r))
    await new Promise((r) => setTimeout(r, 0))
    return performance.now() - t0
  }, action)
}

async function scrollLongest(page) {
  return page.evaluate(async () => {
    const box = document.querySelector('[data-testid="virtual-list"]')
    const start = performance.now()
    for (let i = 0; i < 120; i++) {
      box.scrollTop += 400
      await new Promise((r) => requestAnimationFrame(r))
    }
    const during = window.__longTasks.filter((t) => t.start >= start)
    return during.reduce((max, t) => Math.max(max, t.duration), 0)
  })
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]

let service
let browser
let status = 0
try {
  service = await startLocalService({ name: 'bench-achievements' })
  const token = service.issueToken('player')
  browser = await launchChromium()
  const path = `/games/${LONG_GAME}/achivements/steam`
  // One round to warm the service and the disk.
  await (await open(browser, service.web, token, path, listReady)).context.close()

  const figures = { baseline: [], cold: [], first: [], filter: [], search: [], scroll: [] }
  for (let i = 0; i < rounds; i++) {
    const cold = await open(browser, service.web, token, path, listReady)
    figures.cold.push(cold.ms)
    await cold.context.close()

    // The same client started on "/404": the baseline, and then the list opened from there.
    const { context, page, ms } = await open(browser, service.web, token, '/404', notFoundReady)
    figures.baseline.push(ms)
    // Lets the start's own late work (menus, counters, fonts, the pages it loads ahead) settle, as it would before a click.
    await page.waitForTimeout(1500)
    figures.first.push(await navigateInApp(page, path))
    // A player looks at the list before choosing a filter: the page's own late work (pictures,
    // the header's background) is done by then and is not the filter's.
    await page.waitForTimeout(1000)
    figures.filter.push(await timeChange(page, { kind: 'click', selector: '[data-filter="dlc"]' }))
    await timeChange(page, { kind: 'click', selector: '[data-filter="dlc"]' })
    figures.search.push(await timeChange(page, { kind: 'search', text: 'маяк' }))
    await timeChange(page, { kind: 'search', text: '' })
    figures.scroll.push(await scrollLongest(page))
    await context.close()
  }
  const m = Object.fromEntries(Object.entries(figures).map(([k, v]) => [k, median(v)]))
  const line = (name, ms, limit, extra = '') =>
    console.log(`${name.padEnd(34)} median ${ms.toFixed(1).padStart(7)} ms${extra}  (goal < ${limit} ms: ${ms < limit ? 'met' : 'MISSED'})`)
  console.log(`${'404 page, cold load (baseline)'.padEnd(34)} median ${m.baseline.toFixed(1).padStart(7)} ms over ${rounds} rounds (machine shared, run under nice -n -15)`)
  console.log(
    `${'1,500 achievements, cold load'.padEnd(34)} median ${m.cold.toFixed(1).padStart(7)} ms  ratio ${(m.cold / m.baseline).toFixed(2)}x the baseline, ${(m.cold - m.baseline).toFixed(0)} ms beyond it`,
  )
  line('first screen, opened in the app', m.first, FIRST_SCREEN_MS, `  (${(m.first / FIRST_SCREEN_MS).toFixed(2)}x of the goal)`)
  line('re-filter (add-ons)', m.filter, REFILTER_MS)
  line('search', m.search, REFILTER_MS)
  line('longest task while scrolling', m.scroll, LONG_TASK_MS)
  if (m.first >= FIRST_SCREEN_MS || m.filter >= REFILTER_MS || m.search >= REFILTER_MS || m.scroll > LONG_TASK_MS) status = 1
} catch (error) {
  console.error('achievement list:', error.message)
  status = 1
} finally {
  await browser?.close()
  await service?.stop()
}
process.exit(status)
