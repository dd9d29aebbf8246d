// Library rendering at scale: the library page of the built client in headless Chromium against
// the local service, with the 10,000-entry demo library and a 1,000-entry one (its first thousand).
// Measures, per size: the first screen of cards after the library data arrived, the re-render
// after a filter change, and long tasks while scrolling to the end of the grid.
// Exits non-zero when a figure is over its budget.
import { spawn, spawnSync } from 'node:child_process'
import { existsSync, mkdtempSync, rmSync } from 'node:fs'
import { createRequire } from 'node:module'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..')
const require = createRequire(path.join(top, 'e2e', 'package.json'))
const { chromium } = require('playwright-core')

// The ports the client build points at; another pair only with a build made for it (VANTOR_API_BASE).
const API_PORT = Number(process.env.BENCH_API_PORT ?? 8765)
const WEB_PORT = Number(process.env.BENCH_WEB_PORT ?? 8766)
const API = `http://127.0.0.1:${API_PORT}`
const WEB = `http://127.0.0.1:${WEB_PORT}`
const RUNS = Number(process.env.RUNS ?? 5)
const BUDGET = { firstScreenMs: 300, filterMs: 50, longTaskMs: 50 }
const cli = path.join(top, 'service', 'dist', 'cli.js')
const clientDir = process.env.VANTOR_CLIENT_DIR ?? path.join(top, 'build', 'client')

function fail(message) {
  console.error(`library bench: ${message}`)
  process.exit(1)
}

function portFree(port) {
  return new Promise((resolve) => {
    const probe = createServer()
    probe.once('error', () => resolve(false))
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(true)))
  })
}

async function startService(dataDir) {
  const child = spawn(process.execPath, [cli, 'serve', '--port', String(API_PORT), '--web-port', String(WEB_PORT), '--data-dir', dataDir, '--client-dir', clientDir, '--quiet'], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, VANTOR_CLIENT_ORIGINS: WEB },
  })
  let output = ''
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`service did not start:\n${output}`)), 120_000)
    const onData = (chunk) => {
      output += chunk
      if (/listening/.test(output)) {
        clearTimeout(timer)
        resolve()
      }
    }
    child.stdout.on('data', onData)
    child.stderr.on('data', onData)
    child.once('exit', (code) => reject(new Error(`service exited with ${code}:\n${output}`)))
  })
  return child
}

// Runs in every page before the client: the session token, and the probes the figures come from.
function probes(token) {
  if (!localStorage.getItem('auth')) localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: token }))
  const bench = (window.__bench = { longTasks: [], dataRead: null, cardsInDom: null, cardsPainted: null })
  // The data has arrived when the page holds the whole answer: the browser hands a large body over
  // some time after its network timing says the last byte came in.
  const text = Response.prototype.text
  Response.prototype.text = async function () {
    const body = await text.call(this)
    if (this.url.endsWith('/api/account/user-games/')) bench.dataRead = performance.now()
    return body
  }
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) bench.longTasks.push({ start: e.startTime, duration: e.duration })
  }).observe({ type: 'longtask', buffered: true })
  new MutationObserver((_records, observer) => {
    if (!document.querySelector('[data-testid="user-game-card"]')) return
    observer.disconnect()
    bench.cardsInDom = performance.now()
    requestAnimationFrame(() => setTimeout(() => (bench.cardsPainted = performance.now()), 0))
  }).observe(document, { childList: true, subtree: true })
}

async function openLibrary(browser, token, size) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'ru-RU' })
  await context.addInitScript(probes, token)
  if (size < 10_000) {
    await context.route('**/api/account/user-games/', async (route) => {
      const response = await route.fetch()
      route.fulfill({ response, json: (await response.json()).slice(0, size) })
    })
  }
  const page = await context.newPage()
  await page.goto(`${WEB}/user/library`)
  await page.waitForFunction(() => window.__bench.cardsPainted !== null, null, { timeout: 60_000 })
  return { context, page }
}

async function firstScreen(page) {
  return page.evaluate(() => {
    return {
      afterData: window.__bench.cardsPainted - window.__bench.dataRead,
      cards: document.querySelectorAll('[data-testid="user-game-card"]').length,
    }
  })
}

const FILTER_CHANGES = ['search "ar"', 'search "a"', 'search cleared', 'hidden shown', 'hidden left out', 'sort by hours']

/** Time from a filter change to the grid laid out anew, and to the next frame after it. */
async function filterChanges(page) {
  const changes = [
    ['search', 'ar'],
    ['search', 'a'],
    ['search', ''],
    ['hidden'],
    ['hidden'],
  ]
  const out = []
  for (const [kind, value] of changes) {
    out.push(
      await page.evaluate(
        async ({ kind, value }) => {
          const target = kind === 'search' ? document.querySelector('#library-search') : document.querySelector('[data-testid="toggle-hidden"]')
          const grid = document.querySelector('.library-grid')
          const t0 = performance.now()
          if (kind === 'search') {
            target.value = value
            target.dispatchEvent(new Event('input', { bubbles: true }))
          } else target.click()
          await Promise.resolve()
          await new Promise((resolve) => queueMicrotask(resolve))
          grid.getBoundingClientRect()
          const laidOut = performance.now() - t0
          await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)))
          return { laidOut, frame: performance.now() - t0 }
        },
        { kind, value },
      ),
    )
    await page.waitForTimeout(100)
  }
  // The sort key, through its dropdown.
  await page.locator('[aria-labelledby="library-sort-label"]').click()
  const option = page.getByRole('option', { name: 'кол-ву часов' })
  await option.waitFor()
  out.push(
    await option.evaluate(async (el) => {
      const grid = document.querySelector('.library-grid')
      const t0 = performance.now()
      el.click()
      await Promise.resolve()
      await new Promise((resolve) => queueMicrotask(resolve))
      grid.getBoundingClientRect()
      const laidOut = performance.now() - t0
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)))
      return { laidOut, frame: performance.now() - t0 }
    }),
  )
  return out
}

/**
 * Scrolls a frame at a time until the whole library is in the grid and the bottom is reached, at
 * a fast fling's pace (400 px a frame, some 24,000 px a second at 60 frames a second).
 */
async function scrollToEnd(page) {
  return page.evaluate(async (SCROLL_STEP_PX) => {
    const bench = window.__bench
    const grid = () => document.querySelector('[data-testid="library-grid"]')
    const startTasks = bench.longTasks.length
    const t0 = performance.now()
    let frames = 0
    let slowFrames = 0
    let last = t0
    let still = 0
    for (;;) {
      window.scrollBy(0, SCROLL_STEP_PX)
      await new Promise((resolve) => requestAnimationFrame(resolve))
      const now = performance.now()
      if (now - last > 50) slowFrames++
      last = now
      frames++
      const atBottom = window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 2
      still = atBottom ? still + 1 : 0
      if (still > 30 || frames > 20_000) break
    }
    await new Promise((resolve) => setTimeout(resolve, 200))
    const tasks = bench.longTasks.slice(startTasks).filter((t) => t.start >= t0)
    return {
      shown: Number(grid().dataset.shown),
      frames,
      slowFrames,
      seconds: (performance.now() - t0) / 1000,
      longTasks: tasks.filter((t) => t.duration > 50).length,
      longest: tasks.reduce((m, t) => Math.max(m, t.duration), 0),
    }
  }, 400)
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b)
  return sorted[Math.floor((sorted.length - 1) / 2)]
}
const ms = (v) => `${v.toFixed(0)} ms`
const ratio = (v, budget) => `${(v / budget).toFixed(2)}x of ${budget} ms`

async function main() {
  if (!existsSync(path.join(clientDir, 'index.html'))) fail(`no client build at ${clientDir} (run make client)`)
  if (!existsSync(cli)) fail('the local service is not built (run make service)')
  for (const port of [API_PORT, WEB_PORT]) {
    if (!(await portFree(port))) fail(`port ${port} is taken (another run of the service or the end-to-end tests); try again when it is free`)
  }
  const dataDir = mkdtempSync(path.join(tmpdir(), 'vantor-bench-library-'))
  const service = await startService(dataDir)
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  })
  let over = false
  try {
    const issued = spawnSync(process.execPath, [cli, 'issue-token', '--data-dir', dataDir, '--user', 'collector'], { encoding: 'utf8' })
    if (issued.status !== 0) throw new Error(`issue-token failed: ${issued.stderr}`)
    const token = issued.stdout.trim()

    for (const size of [10_000, 1_000]) {
      const first = []
      const saveTask = []
      let cached = 0
      for (let run = 0; run < RUNS; run++) {
        const { context, page } = await openLibrary(browser, token, size)
        const figures = await firstScreen(page)
        first.push(figures.afterData)
        // The saved copy is written once the page is idle, in one task of its own.
        await page.waitForTimeout(2500)
        const saved = await page.evaluate(() => ({
          length: (localStorage.getItem('games') ?? '').length,
          task: window.__bench.longTasks.filter((t) => t.start > window.__bench.cardsPainted).reduce((m, t) => Math.max(m, t.duration), 0),
        }))
        cached = saved.length
        saveTask.push(saved.task)
        await context.close()
      }
      const { context, page } = await openLibrary(browser, token, size)
      // Past the saving of the cache, which is reported on its own above.
      await page.waitForTimeout(2500)
      const filters = await filterChanges(page)
      await page.evaluate(() => window.scrollTo(0, 0))
      const scroll = await scrollToEnd(page)
      await context.close()

      const firstMs = median(first)
      const filterMedian = median(filters.map((f) => f.frame))
      const filterMax = Math.max(...filters.map((f) => f.frame))
      const layoutMax = Math.max(...filters.map((f) => f.laidOut))
      console.log(`library, ${size} entries:`)
      console.log(`  first screen after the data arrived: ${ms(firstMs)} (median of ${RUNS}, ${ratio(firstMs, BUDGET.firstScreenMs)})`)
      console.log(`  filter change to next frame: median ${ms(filterMedian)}, max ${ms(filterMax)} (${ratio(filterMax, BUDGET.filterMs)}); script and layout alone at most ${ms(layoutMax)}`)
      console.log(`    each change: ${filters.map((f, i) => `${FILTER_CHANGES[i]} ${f.frame.toFixed(0)}`).join(', ')} ms`)
      console.log(`  scroll to the end (${scroll.shown} cards, ${scroll.frames} frames, ${scroll.seconds.toFixed(1)} s): ${scroll.longTasks} long tasks over 50 ms, longest task ${ms(scroll.longest)}, ${scroll.slowFrames} frames over 50 ms`)
      console.log(`  library cache in local storage: ${cached > 1000 ? `${(cached / 1e6).toFixed(2)} M characters` : 'not stored (over the quota)'}, written in an idle task of ${ms(median(saveTask))} after the first screen`)
      if (firstMs > BUDGET.firstScreenMs || filterMax > BUDGET.filterMs || scroll.longTasks > 0) over = true
    }
  } finally {
    await browser.close()
    service.kill('SIGTERM')
    await new Promise((resolve) => service.once('exit', resolve))
    rmSync(dataDir, { recursive: true, force: true })
  }
  if (over) fail('over budget')
}

main().catch((error) => fail(error.stack ?? String(error)))
