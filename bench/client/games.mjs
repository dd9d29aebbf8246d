// Render time of the catalogue "/games" and of a game page in headless Chromium, served by the
// local service, against the client's static "/404" page in the same browser: the ratio shows what
// the pages' own data and rendering add to the client's start.
import { launchChromium, requireBuilds, startLocalService } from './harness.mjs'

const rounds = Number(process.env.ROUNDS ?? 7)

requireBuilds('games render')

// Each measure waits, frame by frame, for the page's first screen to be complete and reads the
// time since the navigation started.
const scenarios = [
  {
    name: '404 page (baseline)',
    path: '/404',
    ready: () => [...document.querySelectorAll('h1')].some((h) => h.textContent?.includes('404')),
  },
  {
    name: 'catalogue /games',
    path: '/games',
    ready: () => ['recent', 'top', 'hours', 'rating'].every(
      (key) => document.querySelectorAll(`[data-collection="${key}"] [data-testid="game-card"]`).length === 8,
    ),
  },
  {
    name: 'game page /games/42',
    path: '/games/42',
    ready: () => !!document.querySelector('[data-testid="game-facts"]') && !!document.querySelector('[data-testid="feed-empty"]'),
  },
]

async function measure(browser, web, scenario) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'ru-RU' })
  const page = await context.newPage()
  await page.goto(`${web}${scenario.path}`, { waitUntil: 'commit' })
  await page.waitForFunction(scenario.ready, undefined, { polling: 'raf', timeout: 30_000 })
  const ms = await page.evaluate(() => performance.now())
  await context.close()
  return ms
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b)
  return sorted[Math.floor(sorted.length / 2)]
}

let service
let browser
let status = 0
try {
  service = await startLocalService({ name: 'bench-games' })
  browser = await launchChromium()
  // One round to warm the service's statement cache and the disk.
  for (const s of scenarios) await measure(browser, service.web, s)
  // Rounds take the scenarios in turn, so a busy moment of the machine weighs on all of them alike.
  const times = Object.fromEntries(scenarios.map((s) => [s.name, []]))
  for (let i = 0; i < rounds; i++) for (const s of scenarios) times[s.name].push(await measure(browser, service.web, s))
  const results = Object.fromEntries(scenarios.map((s) => [s.name, median(times[s.name])]))
  const baseline = results[scenarios[0].name]
  for (const s of scenarios) {
    const ms = results[s.name]
    const ratio = s === scenarios[0] ? '' : `  ratio ${(ms / baseline).toFixed(2)}x`
    console.log(`${s.name.padEnd(22)} median ${ms.toFixed(0).padStart(5)} ms over ${rounds} cold loads${ratio}`)
  }
} catch (error) {
  console.error('games render:', error.message)
  status = 1
} finally {
  await browser?.close()
  await service?.stop()
}
process.exit(status)
