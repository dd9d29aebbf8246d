// Library rendering at scale: the library page of the built client in headless Chromium against
// the local service (on free ports, see harness.mjs), with the 10,000-entry demo library and a
// 1,000-entry one (its first thousand). Per size:
//   - first open, nothing cached: the first screen of cards after the data arrived, and the
//     longest task from the data handed to the page (parsing, first screen, saving the copy) until
//     the library's copy is saved on the device; the longest task while Chromium receives the
//     5 MB answer is shown beside it (network and the benchmark's own DevTools instrumentation);
//   - reopen from the device's copy: the first screen after the navigation, the longest task from
//     the page's skeleton on (reading the copy back, sorting, first screen; the client's own
//     start-up before it is not the library's), and that the service was not asked for the
//     library again;
//   - filter changes: the time to the next frame;
//   - scrolling from top to bottom: long tasks;
//   - flying through the grid: frames with a card in view that shows neither title nor cover, and
//     the time after the rest until every card in view shows its cover.
// Exits non-zero when a figure is over its budget. RUNS sets the runs per size; SIZES picks the
// sizes ("10000,1000" by default), e.g. SIZES=10000 for an A/B run of the long library alone.
import { launchChromium, requireBuilds, startLocalService } from './harness.mjs'

const RUNS = Number(process.env.RUNS ?? 5)
const BUDGET = { firstScreenMs: 300, openTaskMs: 100, reopenTaskMs: 100, reopenScreenMs: 400, filterMs: 50, scrollTaskMs: 50, blankFrames: 0, coversMs: 300 }
const LIBRARY_CALL = '/api/account/user-games/'

function fail(message) {
  console.error(`library bench: ${message}`)
  process.exit(1)
}

// Runs in every page before the client: the session token, and the probes the figures come from.
function probes(token) {
  if (!localStorage.getItem('auth')) localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: token }))
  const bench = (window.__bench = { longTasks: [], libraryAsked: null, dataRead: null, skeleton: null, cardsInDom: null, cardsPainted: null })
  const send = window.fetch
  window.fetch = function (input, init) {
    if (String(input instanceof Request ? input.url : input).endsWith('/api/account/user-games/')) bench.libraryAsked = performance.now()
    return send.call(this, input, init)
  }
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
    if (bench.skeleton === null && document.querySelector('[data-testid="library-skeleton"]')) bench.skeleton = performance.now()
    if (!document.querySelector('[data-testid="user-game-card"]')) return
    observer.disconnect()
    bench.cardsInDom = performance.now()
    requestAnimationFrame(() => setTimeout(() => (bench.cardsPainted = performance.now()), 0))
  }).observe(document, { childList: true, subtree: true })
}

/** How many entries the device's copy of the library holds (0 while none is saved). */
function savedEntries() {
  return new Promise((resolve) => {
    const open = indexedDB.open('vantor-cache')
    // Looking must not create the database: the client's own first open sets it up.
    open.onupgradeneeded = () => open.transaction.abort()
    open.onerror = () => resolve(0)
    open.onsuccess = () => {
      const db = open.result
      if (!db.objectStoreNames.contains('lists')) return (db.close(), resolve(0))
      const read = db.transaction('lists', 'readonly').objectStore('lists').get('games.library')
      read.onsuccess = () => (db.close(), resolve(read.result?.count ?? 0))
      read.onerror = () => (db.close(), resolve(0))
    }
  })
}

async function newContext(browser, token, size) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'ru-RU' })
  await context.addInitScript(probes, token)
  if (size < 10_000) {
    await context.route(`**${LIBRARY_CALL}`, async (route) => {
      const response = await route.fetch()
      route.fulfill({ response, json: (await response.json()).slice(0, size) })
    })
  }
  const calls = { library: 0 }
  context.on('request', (request) => {
    if (new URL(request.url()).pathname === LIBRARY_CALL) calls.library++
  })
  return { context, calls }
}

async function openLibrary(page, web) {
  await page.goto(`${web}/user/library`)
  await page.waitForFunction(() => window.__bench.cardsPainted !== null, null, { timeout: 60_000 })
}

/** The longest task that started between the two probe marks (names of window.__bench fields). */
const longestTask = (page, from, to = null) =>
  page.evaluate(
    ({ from, to }) => {
      const bench = window.__bench
      const end = to ? bench[to] : Infinity
      return bench.longTasks.filter((t) => t.start >= bench[from] && t.start < end).reduce((m, t) => Math.max(m, t.duration), 0)
    },
    { from, to },
  )

/** First open with nothing on the device, then a reopen from the copy saved by it. */
async function openAndReopen(browser, web, token, size) {
  const { context, calls } = await newContext(browser, token, size)
  const page = await context.newPage()
  await openLibrary(page, web)
  const first = await page.evaluate(() => ({
    afterData: window.__bench.cardsPainted - window.__bench.dataRead,
    afterNavigation: window.__bench.cardsPainted,
  }))
  // The copy is saved in the background once the page is idle.
  await page.waitForFunction(savedEntries, null, { timeout: 30_000, polling: 250 })
  const savedAt = await page.evaluate(() => performance.now())
  await page.waitForTimeout(500)
  const openTask = await longestTask(page, 'dataRead')
  const receiveTask = await longestTask(page, 'libraryAsked', 'dataRead')
  const stored = await page.evaluate(async () => ({
    localChars: Object.keys(localStorage).reduce((n, key) => n + key.length + (localStorage.getItem(key) ?? '').length, 0),
    usage: (await navigator.storage.estimate()).usage ?? 0,
  }))

  const before = calls.library
  await openLibrary(page, web)
  await page.waitForTimeout(500)
  const reopen = {
    afterNavigation: await page.evaluate(() => window.__bench.cardsPainted),
    task: await longestTask(page, 'skeleton'),
    libraryCalls: calls.library - before,
    cards: await page.evaluate(() => document.querySelectorAll('[data-testid="user-game-card"]').length),
  }
  await context.close()
  return { first, savedAfterScreen: savedAt - first.afterNavigation, openTask, receiveTask, stored, reopen }
}

const FILTER_CHANGES = ['search "ar"', 'search "a"', 'search cleared', 'hidden shown', 'hidden left out', 'sort by hours']

/** Time from a filter change to the grid laid out anew, and to the next frame after it. */
async function filterChanges(page) {
  const changes = [['search', 'ar'], ['search', 'a'], ['search', ''], ['hidden'], ['hidden']]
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
    await new Promise((resolve) => setTimeout(resolve, 400))
    const tasks = bench.longTasks.filter((t) => t.start >= t0)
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

/**
 * Flies through the grid for a while, at the same pace, looking at every frame for a card in view
 * that shows neither its title nor a drawn cover (a blank card); then rests and times how long the
 * cards in view take to show their covers. Apart from the scroll above: looking at the cards makes
 * the browser lay the page out in the middle of each frame.
 */
async function blankCards(page) {
  return page.evaluate(async (SCROLL_STEP_PX) => {
    const inView = () =>
      [...document.querySelectorAll('[data-testid="user-game-card"]')].filter((card) => {
        const r = card.getBoundingClientRect()
        return r.bottom > 0 && r.top < window.innerHeight && r.width > 0
      })
    const drawn = (card) => {
      const img = card.querySelector('img')
      return Boolean(img && img.complete && img.naturalWidth > 0)
    }
    const titled = (card) => (card.querySelector('.user-game-card__title')?.textContent ?? '').trim() !== ''
    let frames = 0
    let blankFrames = 0
    for (; frames < 240; frames++) {
      window.scrollBy(0, SCROLL_STEP_PX)
      await new Promise((resolve) => requestAnimationFrame(resolve))
      if (inView().some((card) => !drawn(card) && !titled(card))) blankFrames++
    }
    const rested = performance.now()
    let coversMs = null
    while (performance.now() - rested < 5000) {
      await new Promise((resolve) => requestAnimationFrame(resolve))
      if (inView().every((card) => drawn(card) || !card.querySelector('img, .user-game-card__title'))) {
        coversMs = performance.now() - rested
        break
      }
    }
    return { frames, blankFrames, coversMs }
  }, 400)
}

/** Filters, then scrolls from top to bottom, on a library opened from the device's copy. */
async function filterAndScroll(browser, web, token, size) {
  const { context } = await newContext(browser, token, size)
  const page = await context.newPage()
  await openLibrary(page, web)
  await page.waitForFunction(savedEntries, null, { timeout: 30_000, polling: 250 })
  await openLibrary(page, web)
  await page.waitForTimeout(1000)
  const filters = await filterChanges(page)
  await page.evaluate(() => window.scrollTo(0, 0))
  await page.waitForTimeout(300)
  const scroll = await scrollToEnd(page)
  await page.evaluate(() => window.scrollTo(0, 0))
  await page.waitForTimeout(300)
  const blank = await blankCards(page)
  await context.close()
  return { filters, scroll, blank }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b)
  return sorted[Math.floor((sorted.length - 1) / 2)]
}
const ms = (v) => `${v.toFixed(0)} ms`
const ratio = (v, budget) => `${(v / budget).toFixed(2)}x of ${budget} ms`
const mb = (bytes) => `${(bytes / 1e6).toFixed(1)} MB`

async function main() {
  requireBuilds('library bench')
  const service = await startLocalService({ name: 'bench-library' })
  const browser = await launchChromium()
  let over = false
  try {
    const token = service.issueToken('collector')
    for (const size of (process.env.SIZES ?? '10000,1000').split(',').map(Number)) {
      const runs = []
      for (let run = 0; run < RUNS; run++) runs.push(await openAndReopen(browser, service.web, token, size))
      const { filters, scroll, blank } = await filterAndScroll(browser, service.web, token, size)

      const firstMs = median(runs.map((r) => r.first.afterData))
      const firstNav = median(runs.map((r) => r.first.afterNavigation))
      const openTask = Math.max(...runs.map((r) => r.openTask))
      const receiveTask = Math.max(...runs.map((r) => r.receiveTask))
      const savedAfter = median(runs.map((r) => r.savedAfterScreen))
      const reopenNav = median(runs.map((r) => r.reopen.afterNavigation))
      const reopenTask = Math.max(...runs.map((r) => r.reopen.task))
      const refetched = runs.reduce((n, r) => n + r.reopen.libraryCalls, 0)
      const emptyReopen = runs.some((r) => r.reopen.cards === 0)
      const stored = runs.at(-1).stored
      const filterMedian = median(filters.map((f) => f.frame))
      const filterMax = Math.max(...filters.map((f) => f.frame))
      const layoutMax = Math.max(...filters.map((f) => f.laidOut))

      console.log(`library, ${size} entries (${RUNS} runs; longest tasks are the worst run's):`)
      console.log(`  first open: first screen ${ms(firstMs)} after the data arrived (${ratio(firstMs, BUDGET.firstScreenMs)}), ${ms(firstNav)} after the navigation`)
      console.log(`    longest task from the data read until the copy was saved: ${ms(openTask)} (${ratio(openTask, BUDGET.openTaskMs)}); copy saved ${ms(savedAfter)} after the first screen`)
      console.log(`    longest task while the answer was received (network, DevTools instrumentation; no budget): ${ms(receiveTask)}`)
      console.log(`    on the device: ${mb(stored.usage)} in IndexedDB and the other stores, ${stored.localChars} characters in local storage`)
      console.log(`  reopen from the cache: first screen ${ms(reopenNav)} after the navigation (${ratio(reopenNav, BUDGET.reopenScreenMs)}), longest task ${ms(reopenTask)} (${ratio(reopenTask, BUDGET.reopenTaskMs)}), ${refetched} library requests`)
      console.log(`  filter change to next frame: median ${ms(filterMedian)}, max ${ms(filterMax)} (${ratio(filterMax, BUDGET.filterMs)}); script and layout alone at most ${ms(layoutMax)}`)
      console.log(`    each change: ${filters.map((f, i) => `${FILTER_CHANGES[i]} ${f.frame.toFixed(0)}`).join(', ')} ms`)
      console.log(`  scroll top to bottom (${scroll.shown} cards, ${scroll.frames} frames, ${scroll.seconds.toFixed(1)} s): longest task ${ms(scroll.longest)} (${ratio(scroll.longest, BUDGET.scrollTaskMs)}), ${scroll.longTasks} tasks over 50 ms, ${scroll.slowFrames} frames over 50 ms`)
      console.log(`  flying through (${blank.frames} frames): ${blank.blankFrames} frames with a blank card in view (budget ${BUDGET.blankFrames}); covers in view ${blank.coversMs === null ? 'not all drawn after 5 s' : `drawn ${ms(blank.coversMs)} after the rest (${ratio(blank.coversMs, BUDGET.coversMs)})`}`)

      const faults = []
      if (firstMs > BUDGET.firstScreenMs) faults.push('first screen')
      if (openTask > BUDGET.openTaskMs) faults.push('long task on the first open')
      if (reopenTask > BUDGET.reopenTaskMs) faults.push('long task on the reopen')
      if (refetched > 0 || emptyReopen) faults.push('the reopen did not come from the cache')
      if (filterMax > BUDGET.filterMs) faults.push('filter change')
      if (scroll.longest > BUDGET.scrollTaskMs) faults.push('long task while scrolling')
      if (reopenNav > BUDGET.reopenScreenMs) faults.push('first screen of the reopen')
      if (blank.blankFrames > BUDGET.blankFrames) faults.push('blank cards while flying')
      if (blank.coversMs === null || blank.coversMs > BUDGET.coversMs) faults.push('covers after the rest')
      if (faults.length) {
        console.log(`  over budget: ${faults.join(', ')}`)
        over = true
      }
    }
  } finally {
    await browser.close()
    await service.stop()
  }
  if (over) fail('over budget')
}

main().catch((error) => fail(error.stack ?? String(error)))
