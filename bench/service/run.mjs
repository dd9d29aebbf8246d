// Service benchmark: the local service under load against a trivial Node server answering the
// same bytes from memory, both measured in the same run with the same load generator. Starts its
// own service on free ports with a data folder of its own, so it runs beside `make run-web`.
import { spawn, execFileSync } from 'node:child_process'
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { get } from 'node:http'
import { createRequire } from 'node:module'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'

const here = path.dirname(fileURLToPath(import.meta.url))
const top = path.resolve(here, '..', '..')
const cli = path.join(top, 'service', 'dist', 'cli.js')
const autocannon = createRequire(path.join(top, 'service', 'package.json'))('autocannon')
const DURATION = Number(process.env.VANTOR_BENCH_SECONDS || 2)
/** Service and baseline take turns, and the median round counts: the machine's other load moves both alike. */
const ROUNDS = Number(process.env.VANTOR_BENCH_ROUNDS || 5)

const CATALOGUE = '/api/groups-game-popular'
const LIBRARY = '/api/account/user-games/'
const SEARCHES = ['ар', 'побед', 'the', 'qz', 'dark', 'ом', 'harbor', 'ПРО']
const BROWSER_HEADERS = { 'accept-encoding': 'gzip, deflate, br', accept: 'application/json' }

function start(args, pattern) {
  const child = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'pipe'] })
  let out = ''
  return new Promise((resolve, reject) => {
    const onData = (d) => {
      out += d
      const m = pattern.exec(out)
      if (m) {
        child.stdout.off('data', onData)
        resolve({ child, url: m[1] })
      }
    }
    child.stdout.on('data', onData)
    child.stderr.on('data', (d) => (out += d))
    child.once('exit', (code) => reject(new Error(`${args.join(' ')} exited with ${code}:\n${out}`)))
  })
}

function stop(child) {
  if (child.exitCode !== null) return Promise.resolve()
  return new Promise((resolve) => {
    child.once('exit', resolve)
    child.kill('SIGTERM')
  })
}

const startService = (dataDir) =>
  start([cli, 'serve', '--port', '0', '--data-dir', dataDir, '--quiet'], /listening on (http:\/\/[\d.]+:\d+)/)

function load(url, opts) {
  return new Promise((resolve, reject) => {
    autocannon({ url, duration: DURATION, ...opts }, (err, result) => {
      if (err) return reject(err)
      if (result.non2xx > 0 || result.errors > 0) return reject(new Error(`${url}: ${result.non2xx} non-2xx, ${result.errors} errors`))
      resolve(result)
    })
  })
}

function peakRssMb(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8')
  return Number(/VmHWM:\s+(\d+) kB/.exec(status)[1]) / 1024
}

/** The answer's bytes exactly as sent (node:http does not decode), with the headers that matter. */
function capture(base, p, headers) {
  return new Promise((resolve, reject) => {
    get(base + p, { headers: { ...BROWSER_HEADERS, ...headers } }, (res) => {
      const chunks = []
      res.on('data', (c) => chunks.push(c))
      res.on('end', () => {
        if (res.statusCode !== 200) return reject(new Error(`${p} answered ${res.statusCode}`))
        const keep = {}
        for (const k of ['content-type', 'content-encoding', 'vary']) if (res.headers[k]) keep[k] = res.headers[k]
        resolve({ headers: keep, body: Buffer.concat(chunks).toString('base64') })
      })
    }).on('error', reject)
  })
}

/** A JSON call: GET without a body, POST with one. */
async function fetchJson(base, p, headers, body) {
  const res = await fetch(base + p, {
    method: body === undefined ? 'GET' : 'POST',
    headers: { ...headers, ...(body === undefined ? {} : { 'content-type': 'application/json' }) },
    body: body === undefined ? undefined : JSON.stringify(body),
  })
  if (!res.ok) throw new Error(`${p} answered ${res.status}`)
  return res.json()
}

const rows = []
let failed = false
function report(name, value, budget, ok, detail) {
  rows.push(`${name.padEnd(46)} ${value.padStart(8)}   budget ${budget.padEnd(8)} ${ok ? 'PASS' : 'FAIL'}   ${detail}`)
  if (!ok) failed = true
}

const dataDir = mkdtempSync(path.join(tmpdir(), 'vantor-bench-service-'))
const children = []
try {
  // The first start seeds the data folder; measure a fresh process that did not.
  console.log('seeding a data folder of its own…')
  const seeding = await startService(dataDir)
  await stop(seeding.child)
  const service = await startService(dataDir)
  children.push(service.child)
  const token = execFileSync(process.execPath, [cli, 'issue-token', '--data-dir', dataDir, '--user', 'collector']).toString().trim()
  const auth = { authorization: `Bearer ${token}` }

  const answersFile = path.join(dataDir, 'baseline-answers.json')
  writeFileSync(answersFile, JSON.stringify({ [CATALOGUE]: await capture(service.url, CATALOGUE, {}), [LIBRARY]: await capture(service.url, LIBRARY, auth) }))
  const baseline = await start([path.join(here, 'baseline-server.mjs'), answersFile], /listening on (http:\/\/[\d.]+:\d+)/)
  children.push(baseline.child)

  // Memory first, on a process that has served nothing but the two captures.
  await load(service.url + LIBRARY, { connections: 50, headers: { ...BROWSER_HEADERS, ...auth } })
  const peak = peakRssMb(service.child.pid)
  report('peak memory, 50 library clients', `${peak.toFixed(0)} MB`, '≤ 300 MB', peak <= 300, '(VmHWM of the service process)')

  const throughput = async (p, connections, headers) => {
    const rounds = []
    for (let i = 0; i < ROUNDS; i++) {
      const s = await load(service.url + p, { connections, headers })
      const b = await load(baseline.url + p, { connections, headers })
      rounds.push({ ratio: s.requests.average / b.requests.average, s: s.requests.average, b: b.requests.average })
    }
    rounds.sort((x, y) => x.ratio - y.ratio)
    return rounds[Math.floor(rounds.length / 2)]
  }

  for (const connections of [1, 10, 50]) {
    const r = await throughput(CATALOGUE, connections, BROWSER_HEADERS)
    report(`catalogue requests/s, ${connections} client(s)`, r.ratio.toFixed(2), '≥ 0.7', r.ratio >= 0.7, `${r.s.toFixed(0)} vs ${r.b.toFixed(0)} req/s (median of ${ROUNDS})`)
  }

  {
    const r = await throughput(LIBRARY, 10, { ...BROWSER_HEADERS, ...auth })
    report('library answers/s, 10 clients', r.ratio.toFixed(2), '≥ 0.5', r.ratio >= 0.5, `${r.s.toFixed(1)} vs ${r.b.toFixed(1)} answers/s (median of ${ROUNDS})`)
  }

  {
    const alone = await load(service.url + CATALOGUE, { connections: 10, headers: BROWSER_HEADERS })
    const searching = load(service.url, {
      connections: 2,
      duration: DURATION + 1,
      headers: BROWSER_HEADERS,
      requests: SEARCHES.map((q) => ({ method: 'GET', path: `/api/game/search/?query=${encodeURIComponent(q)}` })),
    })
    await new Promise((r) => setTimeout(r, 300))
    const busy = await load(service.url + CATALOGUE, { connections: 10, headers: BROWSER_HEADERS })
    const search = await searching
    const ratio = busy.latency.p99 / Math.max(alone.latency.p99, 1)
    report(
      'catalogue p99 while two clients search',
      `${ratio.toFixed(2)}x`,
      '≤ 3x',
      ratio <= 3,
      `${busy.latency.p99} ms vs ${alone.latency.p99} ms alone; searches ${search.requests.average.toFixed(0)}/s, p99 ${search.latency.p99} ms`,
    )
  }

  {
    // One client floods its chat socket with messages into a thread of its own.
    const other = await fetchJson(service.url, '/api/account/user/', auth)
    const thread = await fetchJson(service.url, '/api/chat/threads/create/', auth, { thread_type: 'DIRECT', participant_ids: [other.user_id === 1 ? 2 : 1] })
    const alone = await load(service.url + CATALOGUE, { connections: 10, headers: BROWSER_HEADERS })
    const flood = await start([path.join(here, 'chat-flood.mjs'), service.url, token, String(thread.id)], /(flooding)/)
    children.push(flood.child)
    await new Promise((r) => setTimeout(r, 300))
    const busy = await load(service.url + CATALOGUE, { connections: 10, headers: BROWSER_HEADERS })
    const sentLine = new Promise((resolve) => flood.child.stdout.on('data', (d) => /sent (\d+)/.test(d) && resolve(/sent (\d+)/.exec(d)[1])))
    await stop(flood.child)
    const sent = await Promise.race([sentLine, new Promise((r) => setTimeout(() => r('?'), 1000))])
    const ratio = busy.latency.p99 / Math.max(alone.latency.p99, 1)
    report(
      'catalogue p99 while one client floods its chat',
      `${ratio.toFixed(2)}x`,
      '≤ 3x',
      ratio <= 3,
      `${busy.latency.p99} ms vs ${alone.latency.p99} ms alone; ${sent} frames sent`,
    )
  }
} finally {
  for (const child of children) await stop(child)
  rmSync(dataDir, { recursive: true, force: true })
}

console.log(rows.join('\n'))
process.exit(failed ? 1 : 0)
