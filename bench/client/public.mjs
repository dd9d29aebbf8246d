// The public pages' particles, card stacks and sparks keep drawing while the visitor reads. This
// measures, in headless Chromium, how busy they keep the page's main thread over an idle stretch
// (and one with presses that throw sparks), against the client's static "/404" page in the same
// browser, and counts the long tasks (over 50 ms) seen: there must be none. A drawing page may keep
// the main thread busy for at most 50 ms a second; one that nobody can see (a hidden or minimised
// window, a tab behind another) or whose visitor asked for less motion, no more than the static page.
import { launchChromium, requireBuilds, startLocalService } from './harness.mjs'

const idleMs = Number(process.env.IDLE_MS ?? 5000)
const rounds = Number(process.env.ROUNDS ?? 3)

requireBuilds('public pages idle')

const scenarios = [
  { name: '404 page (baseline)', path: '/404', ready: 'h1' },
  { name: 'welcome idle', path: '/welcome', ready: '.wait-button' },
  { name: 'welcome with sparks', path: '/welcome', ready: '.wait-button', presses: true },
  { name: 'about idle', path: '/about', ready: '.feature' },
  { name: 'welcome hidden', path: '/welcome', ready: '.wait-button', hidden: true },
  { name: 'welcome less motion', path: '/welcome', ready: '.wait-button', reducedMotion: true },
]
const DRAWING_BUDGET_MS = 50
// With less motion asked for, the page is as busy as the static page, give or take its timers.
const STILL_BUDGET_RATIO = 1.5
// A page told it is hidden stops drawing; what is left (a card's pulse, the card stack's timer) a
// browser pauses by itself for a page really hidden, which headless Chromium cannot make one.
const HIDDEN_BUDGET_OF_DRAWING = 0.1

async function measure(browser, web, scenario) {
  const context = await browser.newContext({ viewport: { width: 1920, height: 1080 }, locale: 'ru-RU' })
  const page = await context.newPage()
  if (scenario.reducedMotion) await page.emulateMedia({ reducedMotion: 'reduce' })
  await page.goto(`${web}${scenario.path}`)
  await page.locator(scenario.ready).first().waitFor()
  await page.waitForLoadState('networkidle')
  if (scenario.hidden) {
    // Headless Chromium keeps every page visible, behind another tab or minimised: the page is
    // told what a hidden window's page is told, and must stop drawing on its own.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' })
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true })
      document.dispatchEvent(new Event('visibilitychange'))
    })
  }
  // The page's start is not idle time: long tasks are counted from here on.
  await page.evaluate(() => {
    window.__longTasks = []
    new PerformanceObserver((list) => window.__longTasks.push(...list.getEntries().map((e) => e.duration))).observe({ type: 'longtask' })
  })
  const cdp = await context.newCDPSession(page)
  await cdp.send('Performance.enable')
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value
  const before = await busy()
  const started = Date.now()
  if (scenario.presses) {
    // A press every 250 ms across the window: the spark limit is reached and held.
    for (let i = 0; Date.now() - started < idleMs; i++) {
      await page.mouse.click(200 + ((i * 137) % 1500), 200 + ((i * 89) % 700))
      await page.waitForTimeout(250)
    }
  } else {
    await page.waitForTimeout(idleMs)
  }
  const elapsed = Date.now() - started
  const busyMs = ((await busy()) - before) * 1000
  const longTasks = await page.evaluate(() => window.__longTasks)
  await context.close()
  return { busyPerSecond: (busyMs / elapsed) * 1000, longTasks }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]

let service
let browser
let status = 0
try {
  service = await startLocalService({ name: 'bench-public' })
  browser = await launchChromium()
  const results = Object.fromEntries(scenarios.map((s) => [s.name, { busy: [], longTasks: [] }]))
  for (let i = 0; i < rounds; i++) {
    for (const s of scenarios) {
      const r = await measure(browser, service.web, s)
      results[s.name].busy.push(r.busyPerSecond)
      results[s.name].longTasks.push(...r.longTasks)
    }
  }
  const baseline = median(results[scenarios[0].name].busy)
  for (const s of scenarios) {
    const { busy, longTasks } = results[s.name]
    const ms = median(busy)
    const ratio = s === scenarios[0] ? '' : `  ratio ${(ms / baseline).toFixed(1)}x`
    const worst = longTasks.length ? `, longest ${Math.max(...longTasks).toFixed(0)} ms` : ''
    const drawing = median(results['welcome idle'].busy)
    const [budget, limit] =
      s === scenarios[0] ? ['', Infinity]
      : s.hidden ? [`, budget ${HIDDEN_BUDGET_OF_DRAWING}x the drawing page`, drawing * HIDDEN_BUDGET_OF_DRAWING]
      : s.reducedMotion ? [`, budget ${STILL_BUDGET_RATIO}x the static page`, baseline * STILL_BUDGET_RATIO]
      : [`, budget ${DRAWING_BUDGET_MS} ms/s`, DRAWING_BUDGET_MS]
    const over = ms > limit
    console.log(`${s.name.padEnd(22)} main thread busy ${ms.toFixed(1).padStart(6)} ms/s${ratio}${budget}; long tasks ${longTasks.length}${worst}${over ? '  OVER BUDGET' : ''}`)
    if (longTasks.length > 0 || over) status = 1
  }
  if (status) console.error('public pages idle: long tasks or a budget missed while idle')
} catch (error) {
  console.error('public pages idle:', error.message)
  status = 1
} finally {
  await browser?.close()
  await service?.stop()
}
process.exit(status)
