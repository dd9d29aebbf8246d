// Render time of the catalogue "/games" and of a game page in headless Chromium, served by the
// local service, against the client's static "/404" page in the same browser: the ratio shows what
// the pages' own data and rendering add to the client's start.
import { spawn } from 'node:child_process'
import { mkdtempSync, rmSync, existsSync } from 'node:fs'
import { createRequire } from 'node:module'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..')
const require = createRequire(path.join(top, 'e2e', 'package.json'))
const { chromium } = require('playwright-core')

const apiPort = Number(process.env.BENCH_API_PORT ?? 8765)
const webPort = Number(process.env.BENCH_WEB_PORT ?? 8766)
const clientDir = process.env.VANTOR_CLIENT_DIR ?? path.join(top, 'build', 'client')
const rounds = Number(process.env.ROUNDS ?? 7)
const cli = path.join(top, 'service', 'dist', 'cli.js')

for (const [file, hint] of [
  [path.join(clientDir, 'index.html'), 'make client'],
  [cli, 'make service'],
]) {
  if (!existsSync(file)) {
    console.error(`games render: ${file} is missing (run ${hint})`)
    process.exit(1)
  }
}

function startService(dataDir) {
  return new Promise((resolve, reject) => {
    const args = [cli, 'serve', '--port', String(apiPort), '--web-port', String(webPort), '--data-dir', dataDir, '--client-dir', clientDir, '--quiet']
    const child = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'pipe'], env: process.env })
    let output = ''
    const timer = setTimeout(() => {
      child.kill('SIGKILL')
      reject(new Error(`service did not start:\n${output}`))
    }, 120_000)
    const collect = (chunk) => {
      output += chunk
      if (/listening/.test(output)) {
        clearTimeout(timer)
        resolve(child)
      }
    }
    child.stdout.on('data', collect)
    child.stderr.on('data', collect)
    child.once('exit', (code) => {
      clearTimeout(timer)
      reject(new Error(`service exited with ${code}:\n${output}`))
    })
  })
}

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
    ready: () => !!document.querySelector('[data-testid="game-facts"]') && !!document.querySelector('[data-testid="feed-placeholder"]'),
  },
]

async function measure(browser, scenario) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'ru-RU' })
  const page = await context.newPage()
  await page.goto(`http://127.0.0.1:${webPort}${scenario.path}`, { waitUntil: 'commit' })
  await page.waitForFunction(scenario.ready, undefined, { polling: 'raf', timeout: 30_000 })
  const ms = await page.evaluate(() => performance.now())
  await context.close()
  return ms
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b)
  return sorted[Math.floor(sorted.length / 2)]
}

const dataDir = mkdtempSync(path.join(tmpdir(), 'vantor-bench-games-'))
let service
let browser
let status = 0
try {
  service = await startService(dataDir)
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'],
  })
  // One round to warm the service's statement cache and the disk.
  for (const s of scenarios) await measure(browser, s)
  // Rounds take the scenarios in turn, so a busy moment of the machine weighs on all of them alike.
  const times = Object.fromEntries(scenarios.map((s) => [s.name, []]))
  for (let i = 0; i < rounds; i++) for (const s of scenarios) times[s.name].push(await measure(browser, s))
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
  if (service) {
    const exited = new Promise((resolve) => service.once('exit', resolve))
    service.kill('SIGTERM')
    await exited
  }
  rmSync(dataDir, { recursive: true, force: true })
}
process.exit(status)
