// A long conversation: the thread page of the built client in headless Chromium against the local
// service (on free ports, see harness.mjs), on a direct thread that holds 10,000 messages.
//   - first page: from opening the thread in the conversation list (the router's push inside the
//     running client, the thread page's code and calls not cached) to its newest 50 rows painted,
//     which is what a reader waits for and what the budget is for; and from a cold load of the
//     thread's address, against the client's "/404" page loaded the same way as the baseline;
//   - scrolling back through the whole thread at a fast fling's pace, the older pages of 50
//     loading each time the top is reached: long tasks over the whole way.
// Exits non-zero when a figure is over its budget.
import { createRequire } from 'node:module'
import path from 'node:path'
import { launchChromium, requireBuilds, startLocalService, top } from './harness.mjs'

const RUNS = Number(process.env.RUNS ?? 5)
const MESSAGES = 10_000
const THREAD = 1
const BUDGET = { firstPageMs: 300, scrollTaskMs: 50 }
const require = createRequire(path.join(top, 'service', 'package.json'))
const Database = require('better-sqlite3')

function fail(message) {
  console.error(`chat bench: ${message}`)
  process.exit(1)
}

/** Fills the demo thread between "player" and "nightowl" up to MESSAGES, straight into the data folder. */
function fillThread(dataDir) {
  const db = new Database(path.join(dataDir, 'vantor.sqlite'))
  db.pragma('busy_timeout = 5000')
  const members = db.prepare('SELECT user_id FROM thread_participants WHERE thread_id = ? ORDER BY user_id').pluck().all(THREAD)
  const have = db.prepare('SELECT COUNT(*) FROM messages WHERE thread_id = ?').pluck().get(THREAD)
  const insert = db.prepare('INSERT INTO messages (thread_id, sender_id, content, message_type, created_at) VALUES (?, ?, ?, ?, ?)')
  const start = Date.now() - MESSAGES * 60_000
  db.transaction(() => {
    for (let i = have; i < MESSAGES; i++) {
      const words = 3 + (i % 17)
      const text = Array.from({ length: words }, (_, w) => ['привет', 'рейд', 'вечером', 'ачивка', 'платина', 'го', 'сегодня', 'трофей'][(i + w) % 8]).join(' ')
      insert.run(THREAD, members[i % members.length], i % 23 === 0 ? `${text}\nи ещё строка` : text, 'TEXT', new Date(start + i * 60_000).toISOString())
    }
    // Everything read, so opening the thread sends no read reports.
    db.prepare('UPDATE thread_participants SET last_read_message_id = (SELECT MAX(id) FROM messages) WHERE thread_id = ?').run(THREAD)
  })()
  db.close()
}

// Runs in every page before the client: the session token and the probes the figures come from.
function probes(token) {
  if (!localStorage.getItem('auth')) localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: token }))
  const bench = (window.__bench = { longTasks: [], openedAt: null, rowsPainted: null, olderPages: 0 })
  const send = window.fetch
  window.fetch = function (input, init) {
    const url = String(input instanceof Request ? input.url : input)
    if (/\/messages\/\?limit=50&offset=[1-9]/.test(url)) bench.olderPages++
    return send.call(this, input, init)
  }
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) bench.longTasks.push({ start: e.startTime, duration: e.duration })
  }).observe({ type: 'longtask', buffered: true })
  new MutationObserver((_records, observer) => {
    if (!document.querySelector('[data-testid="message"]')) return
    observer.disconnect()
    requestAnimationFrame(() => setTimeout(() => (bench.rowsPainted = performance.now()), 0))
  }).observe(document, { childList: true, subtree: true })
}

async function openThread(browser, web, token) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'ru-RU' })
  await context.addInitScript(probes, token)
  const page = await context.newPage()
  await page.goto(`${web}/user/messages/${THREAD}`)
  await page.waitForFunction(() => window.__bench.rowsPainted !== null, null, { timeout: 60_000 })
  const figures = await page.evaluate(answerFigures)
  return { context, page, figures }
}

// The service's answers are on another origin that sends no Timing-Allow-Origin, so their entries
// hold only the start and the end: the span covers the preflight, the wait and the transfer.
function answerFigures() {
  const bench = window.__bench
  const answers = performance
    .getEntriesByType('resource')
    .filter((e) => e.startTime >= (bench.openedAt ?? 0) && /\/messages\/\?limit=50&offset=0|\/threads\/\d+\/$/.test(e.name))
  const arrived = Math.max(...answers.map((e) => e.responseEnd))
  return {
    afterData: bench.rowsPainted - arrived,
    service: Math.max(...answers.map((e) => e.responseEnd - e.startTime)),
    afterNavigation: bench.rowsPainted,
    afterOpening: bench.rowsPainted - (bench.openedAt ?? 0),
  }
}

/** The conversation list first, settled; then the thread opened from it inside the running client. */
async function openFromList(browser, web, token) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'ru-RU' })
  await context.addInitScript(probes, token)
  const page = await context.newPage()
  await page.goto(`${web}/user/messages`)
  await page.waitForSelector('[data-testid="thread-item"]', { timeout: 60_000 })
  // Lets the start's own late work (menus, counters, fonts) settle, as it would before a click.
  await page.waitForTimeout(1500)
  await page.evaluate((to) => {
    window.__bench.openedAt = performance.now()
    void document.querySelector('#app').__vue_app__.config.globalProperties.$router.push(to)
  }, `/user/messages/${THREAD}`)
  await page.waitForFunction(() => window.__bench.rowsPainted !== null, null, { timeout: 60_000 })
  const figures = await page.evaluate(answerFigures)
  await context.close()
  return figures
}

async function loadNotFound(browser, web, token) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'ru-RU' })
  await context.addInitScript(probes, token)
  const page = await context.newPage()
  await page.goto(`${web}/404`)
  await page.waitForFunction(() => [...document.querySelectorAll('h1')].some((h) => h.textContent?.includes('404')), null, { polling: 'raf', timeout: 60_000 })
  const ms = await page.evaluate(() => performance.now())
  await context.close()
  return ms
}

/** Scrolls up 400 px a frame; at the top it waits for the next older page; stops when none comes. */
async function scrollBack(page) {
  // The first load scrolls to the end 150 ms after it shows.
  await page.waitForTimeout(600)
  return page.evaluate(async (STEP) => {
    const bench = window.__bench
    const box = document.querySelector('[data-testid="virtual-list"]')
    const t0 = performance.now()
    let frames = 0
    let slowFrames = 0
    let last = t0
    let idleAtTop = 0
    let height = box.scrollHeight
    for (;;) {
      box.scrollTop = Math.max(0, box.scrollTop - STEP)
      await new Promise((resolve) => requestAnimationFrame(resolve))
      const now = performance.now()
      if (now - last > 50) slowFrames++
      last = now
      frames++
      if (box.scrollHeight !== height) {
        height = box.scrollHeight
        idleAtTop = 0
      } else if (box.scrollTop === 0) idleAtTop++
      if (idleAtTop > 120 || frames > 100_000) break
    }
    const tasks = bench.longTasks.filter((t) => t.start >= t0)
    return {
      seconds: (performance.now() - t0) / 1000,
      frames,
      slowFrames,
      pages: bench.olderPages,
      first: document.querySelector('.virtual-list__row[data-index="0"]') !== null,
      longTasks: tasks.filter((t) => t.duration > 50).length,
      longest: tasks.reduce((m, t) => Math.max(m, t.duration), 0),
    }
  }, 400)
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)]
const ms = (v) => `${v.toFixed(0)} ms`
const ratio = (v, budget) => `${(v / budget).toFixed(2)}x of ${budget} ms`

async function main() {
  requireBuilds('chat bench')
  const service = await startLocalService({ name: 'bench-chat' })
  const browser = await launchChromium()
  let over = false
  try {
    fillThread(service.dataDir)
    const token = service.issueToken('player')
    const runs = []
    const opened = []
    const baseline = []
    // One round first to warm the service and the disk.
    await (await openThread(browser, service.web, token)).context.close()
    for (let run = 0; run < RUNS; run++) {
      const { context, figures } = await openThread(browser, service.web, token)
      runs.push(figures)
      await context.close()
      opened.push(await openFromList(browser, service.web, token))
      baseline.push(await loadNotFound(browser, service.web, token))
    }
    const { context, page } = await openThread(browser, service.web, token)
    const shownBefore = await page.evaluate(() => document.querySelectorAll('[data-testid="message"]').length)
    const scroll = await scrollBack(page)
    const listHeight = await page.evaluate(() => document.querySelector('[data-testid="virtual-list"]').scrollHeight)
    await context.close()

    const firstMs = median(opened.map((r) => r.afterOpening))
    const openedData = median(opened.map((r) => r.afterData))
    const openedService = median(opened.map((r) => r.service))
    const cold = median(runs.map((r) => r.afterNavigation))
    const base = median(baseline)
    console.log(`chat, a thread of ${MESSAGES} messages (${RUNS} runs; machine shared, run under nice -n -15):`)
    console.log(`  first page of 50, opened from the conversation list: ${ms(firstMs)} to its rows painted (${ratio(firstMs, BUDGET.firstPageMs)}); ${shownBefore} rows drawn`)
    console.log(`    of which the service's answers (thread and page, preflight included) took ${ms(openedService)}; rows painted ${ms(openedData)} after both arrived`)
    console.log(`  cold load of the thread's address: ${ms(cold)} to its rows painted, ${(cold / base).toFixed(2)}x the "/404" page's ${ms(base)} (${ms(cold - base)} beyond it)`)
    console.log(`  scrolling back to the first message: ${scroll.pages} older pages in ${scroll.seconds.toFixed(1)} s, ${scroll.frames} frames; longest task ${ms(scroll.longest)} (${ratio(scroll.longest, BUDGET.scrollTaskMs)}), ${scroll.longTasks} tasks over 50 ms, ${scroll.slowFrames} frames over 50 ms; list ${(listHeight / 1000).toFixed(0)}k px high`)
    const faults = []
    if (firstMs > BUDGET.firstPageMs) faults.push('first page')
    if (scroll.longest > BUDGET.scrollTaskMs) faults.push('long task while scrolling back')
    if (scroll.pages < MESSAGES / 50 - 1 || !scroll.first) faults.push(`the scroll did not reach the first message (${scroll.pages} pages)`)
    if (faults.length) {
      console.log(`  over budget: ${faults.join(', ')}`)
      over = true
    }
  } finally {
    await browser.close()
    await service.stop()
  }
  if (over) fail('over budget')
}

main().catch((error) => fail(error.stack ?? String(error)))
