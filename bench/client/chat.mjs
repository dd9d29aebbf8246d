// A long conversation: the thread page of the built client in headless Chromium against the local
// service (on free ports, see harness.mjs), on a direct thread that holds 10,000 messages.
//   - first page: from the page asking for the newest 50 messages to those rows painted, and from
//     the navigation;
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
  const bench = (window.__bench = { longTasks: [], pageAsked: null, rowsPainted: null, olderPages: 0 })
  const send = window.fetch
  window.fetch = function (input, init) {
    const url = String(input instanceof Request ? input.url : input)
    if (bench.pageAsked === null && url.includes('/messages/?limit=50&offset=0')) bench.pageAsked = performance.now()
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
  const figures = await page.evaluate(() => {
    const answers = performance.getEntriesByType('resource').filter((e) => /\/messages\/\?limit=50&offset=0|\/threads\/\d+\/$/.test(e.name))
    const arrived = Math.max(...answers.map((e) => e.responseEnd))
    const bench = window.__bench
    return {
      afterAsk: bench.rowsPainted - bench.pageAsked,
      afterData: bench.rowsPainted - arrived,
      service: Math.max(...answers.map((e) => e.responseEnd - e.requestStart)),
      afterNavigation: bench.rowsPainted,
    }
  })
  return { context, page, figures }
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
    for (let run = 0; run < RUNS; run++) {
      const { context, figures } = await openThread(browser, service.web, token)
      runs.push(figures)
      await context.close()
    }
    const { context, page } = await openThread(browser, service.web, token)
    const shownBefore = await page.evaluate(() => document.querySelectorAll('[data-testid="message"]').length)
    const scroll = await scrollBack(page)
    const listHeight = await page.evaluate(() => document.querySelector('[data-testid="virtual-list"]').scrollHeight)
    await context.close()

    const firstMs = median(runs.map((r) => r.afterAsk))
    const firstNav = median(runs.map((r) => r.afterNavigation))
    const afterData = median(runs.map((r) => r.afterData))
    const serviceMs = median(runs.map((r) => r.service))
    console.log(`chat, a thread of ${MESSAGES} messages (${RUNS} runs; machine shared, run under nice -n -15):`)
    console.log(`  first page of 50: ${ms(firstMs)} from asking for it to its rows painted (${ratio(firstMs, BUDGET.firstPageMs)}), ${ms(firstNav)} after the navigation; ${shownBefore} rows drawn`)
    console.log(`    of which the service's answers (thread and page) took ${ms(serviceMs)}; rows painted ${ms(afterData)} after both arrived`)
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
