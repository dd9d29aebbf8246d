// Admin list benchmark: a taxonomy list of 100,000 rows and the catalogue's achievements on the
// local service, paged and searched by the service. Each figure is the time of one whole answer (request to last byte) as staff's
// client asks for it, median and 95th percentile of repeated requests, against a trivial Node
// server answering the same bytes from memory. Starts its own service on free ports.
import { execFileSync, spawn } from 'node:child_process'
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { get } from 'node:http'
import { createRequire } from 'node:module'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'

const here = path.dirname(fileURLToPath(import.meta.url))
const top = path.resolve(here, '..', '..')
const cli = path.join(top, 'service', 'dist', 'cli.js')
const Database = createRequire(path.join(top, 'service', 'package.json'))('better-sqlite3')
const ROWS = 100_000
const REPEATS = Number(process.env.VANTOR_BENCH_REPEATS || 40)
const BUDGET_MS = 250

function start(args) {
  const child = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'pipe'] })
  let out = ''
  return new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      out += d
      const m = /listening on (http:\/\/[\d.]+:\d+)/.exec(out)
      if (m) resolve({ child, url: m[1] })
    })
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

/** One answer, timed from the request to its last byte; resolves its bytes and headers too. */
function fetchTimed(url, headers) {
  return new Promise((resolve, reject) => {
    const t0 = performance.now()
    get(url, { headers: { accept: 'application/json', 'accept-encoding': 'gzip, deflate, br', ...headers } }, (res) => {
      const chunks = []
      res.on('data', (c) => chunks.push(c))
      res.on('end', () => {
        if (res.statusCode !== 200) return reject(new Error(`${url} answered ${res.statusCode}`))
        const keep = {}
        for (const k of ['content-type', 'content-encoding']) if (res.headers[k]) keep[k] = res.headers[k]
        resolve({ ms: performance.now() - t0, body: Buffer.concat(chunks), headers: keep })
      })
    }).on('error', reject)
  })
}

async function timings(url, headers) {
  const times = []
  for (let i = 0; i < REPEATS; i++) times.push((await fetchTimed(url, headers)).ms)
  times.sort((a, b) => a - b)
  return { median: times[Math.floor(times.length / 2)], p95: times[Math.floor(times.length * 0.95)] }
}

/** Fills the keyword list up to ROWS terms, some of them carried by games, as a long-lived catalogue would. */
function growKeywords(dataDir) {
  const db = new Database(path.join(dataDir, 'vantor.sqlite'))
  const have = db.prepare("SELECT COUNT(*) FROM taxonomy_terms WHERE kind = 'keywords'").pluck().get()
  const games = db.prepare('SELECT id FROM games').pluck().all()
  const insert = db.prepare(
    "INSERT INTO taxonomy_terms (kind, title_rus, title_en, is_community, is_confirmed, search_key) VALUES ('keywords', ?, ?, ?, ?, ?)",
  )
  const link = db.prepare('INSERT OR IGNORE INTO taxonomy_games (term_id, game_id) VALUES (?, ?)')
  db.transaction(() => {
    for (let i = have; i < ROWS; i++) {
      const en = `keyword ${i} ${['harbor', 'dragon', 'forest', 'engine', 'signal'][i % 5]}`
      const rus = i % 7 === 0 ? null : `ключ ${i}`
      const id = insert.run(rus, en, i % 11 === 0 ? 1 : 0, i % 13 === 0 ? 0 : 1, `${rus ?? ''} ${en}`.toLowerCase()).lastInsertRowid
      for (let k = 0; k < i % 4; k++) link.run(id, games[(i * 31 + k * 17) % games.length])
    }
  })()
  const total = db.prepare("SELECT COUNT(*) FROM taxonomy_terms WHERE kind = 'keywords'").pluck().get()
  db.close()
  return total
}

const CASES = [
  ['first page, 50 rows', 'keywords/?page=1&page_size=50'],
  ['last page, 50 rows', `keywords/?page=${ROWS / 50}&page_size=50`],
  ['middle page, 200 rows', `keywords/?page=${ROWS / 400}&page_size=200`],
  ['search, many hits', `keywords/?page=1&page_size=50&search=${encodeURIComponent('dragon')}`],
  ['search, one hit', `keywords/?page=1&page_size=50&search=${encodeURIComponent('ключ 77777')}`],
  ['community tags not confirmed', 'keywords/?page=3&page_size=50&is_community=true&is_confirmed=false'],
  // The catalogue's achievements (about 250,000) as the moderation list reads them.
  ['achievements, first page', 'achievements-list/?page=1&page_size=50'],
  ['achievements, deep page', 'achievements-list/?page=4000&page_size=50'],
  ['achievements, search', `achievements-list/?page=1&page_size=50&search=${encodeURIComponent('маяк')}`],
  ['achievements, unconfirmed', 'achievements-list/?page=2&page_size=50&unconfirmed=true'],
  ['users, with a subscription', 'users/?page=1&page_size=50&with_subscription=true'],
  // The operations pages: summaries over the whole catalogue and one source's results filtered.
  ['parsing summary', 'parse-status/?v=1'],
  ['dashboard overview', 'overview/?v=1'],
  ['one source, failed, searched', `parse/stratege/?page=1&page_size=50&flt=error&search=${encodeURIComponent('abyss')}`],
  ['one source, pending, deep page', 'parse/hltb/?page=40&page_size=50&flt=pending'],
  ['payments, searched', `payments/?page=1&page_size=50&search=${encodeURIComponent('51000')}`],
]

const dataDir = mkdtempSync(path.join(tmpdir(), 'vantor-bench-admin-'))
const children = []
let failed = false
const rows = []
try {
  console.log('seeding a data folder of its own…')
  const seeding = await start([cli, 'serve', '--port', '0', '--data-dir', dataDir, '--quiet'])
  await stop(seeding.child)
  const total = growKeywords(dataDir)
  if (total < ROWS) throw new Error(`only ${total} keywords`)
  const service = await start([cli, 'serve', '--port', '0', '--data-dir', dataDir, '--quiet'])
  children.push(service.child)
  const token = execFileSync(process.execPath, [cli, 'issue-token', '--data-dir', dataDir, '--user', 'moderator']).toString().trim()
  const auth = { authorization: `Bearer ${token}` }

  // The baseline answers each case's exact bytes from memory.
  const answers = {}
  for (const [, p] of CASES) {
    const { body, headers } = await fetchTimed(`${service.url}/api/admin/${p}&_=1`, auth)
    answers[`/api/admin/${p.split('?')[0]}?${p.split('?')[1]}`] = { headers, body: body.toString('base64') }
  }
  const answersFile = path.join(dataDir, 'baseline-answers.json')
  writeFileSync(answersFile, JSON.stringify(answers))
  const baseline = await start([path.join(here, 'admin-baseline.mjs'), answersFile])
  children.push(baseline.child)

  console.log(`keyword list: ${total.toLocaleString('en')} rows; ${REPEATS} requests per figure, one at a time`)
  for (const [name, p] of CASES) {
    const s = await timings(`${service.url}/api/admin/${p}&_=${Date.now()}`, auth)
    const b = await timings(`${baseline.url}/api/admin/${p}`, {})
    const ok = s.p95 <= BUDGET_MS
    if (!ok) failed = true
    rows.push(
      `${name.padEnd(32)} median ${s.median.toFixed(1).padStart(6)} ms  p95 ${s.p95.toFixed(1).padStart(6)} ms  budget p95 ≤ ${BUDGET_MS} ms ${ok ? 'PASS' : 'FAIL'}   ` +
        `baseline ${b.median.toFixed(2)} ms (${(s.median / Math.max(b.median, 0.01)).toFixed(1)}x)`,
    )
  }
} finally {
  for (const child of children) await stop(child)
  rmSync(dataDir, { recursive: true, force: true })
}
console.log(rows.join('\n'))
process.exit(failed ? 1 : 0)
