// Memory of the shell against a bare WebKitGTK window: PSS summed over each program and every
// process it started (web process, network process, sandbox helpers), read 15 s after start.
// The shell is measured on the sign-in page (a fresh profile) and on the demo player's library
// (a profile signed in beforehand through the local service's sign-on page). For orientation it
// also measures the start-up benchmark's bare window showing the same client from disk: what the
// client's own page weighs in any WebKitGTK window, apart from the shell.
import { spawn } from 'node:child_process'
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'

const [release, testProgram, baseline, serviceCli, clientWindow, clientDir, runsArg] = process.argv.slice(2)
const runs = Number(runsArg ?? 3)
const SETTLE_MS = Number(process.env.VANTOR_MEMORY_SETTLE_MS ?? 15_000)
const BUDGET = 1.2
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms))

function profile() {
  return mkdtempSync(path.join(tmpdir(), 'vantor-memory-'))
}

function environment(home, extra = {}) {
  return {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
    ...extra,
  }
}

// Every process below `root`, found through the parent links in /proc.
function tree(root) {
  const children = new Map()
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'latin1')
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1])
      if (!children.has(ppid)) children.set(ppid, [])
      children.get(ppid).push(Number(entry))
    } catch {
      // gone meanwhile
    }
  }
  const all = []
  const queue = [root]
  while (queue.length) {
    const pid = queue.shift()
    all.push(pid)
    queue.push(...(children.get(pid) ?? []))
  }
  return all
}

// PSS in kB of one process, and the process's name.
function pssOf(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'latin1')
    const name = readFileSync(`/proc/${pid}/comm`, 'latin1').trim()
    return { name, kb: Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0) }
  } catch {
    return { name: '?', kb: 0 }
  }
}

function measureTree(root) {
  const parts = tree(root).map(pssOf)
  const byName = {}
  for (const { name, kb } of parts) byName[name] = (byName[name] ?? 0) + kb
  return { mb: parts.reduce((sum, p) => sum + p.kb, 0) / 1024, byName }
}

// Starts a program in a process group of its own; `until` resolves once its output says so.
function start(command, args, env) {
  const child = spawn(command, args, { env, detached: true, stdio: ['ignore', 'pipe', 'pipe'] })
  let output = ''
  child.stdout.on('data', (d) => (output += d))
  child.stderr.on('data', (d) => (output += d))
  const exited = new Promise((resolve) => child.on('exit', resolve))
  return {
    child,
    exited,
    output: () => output,
    async until(text, timeoutMs = 60_000) {
      const end = Date.now() + timeoutMs
      while (!output.includes(text)) {
        if (Date.now() > end || child.exitCode !== null) throw new Error(`${command} never printed "${text}":\n${output}`)
        await sleep(100)
      }
    },
    // The orderly way out (the shell flushes its storage), then whatever is left of the group.
    async stop() {
      if (child.exitCode === null) child.kill('SIGTERM')
      await Promise.race([exited, sleep(10_000)])
      try {
        process.kill(-child.pid, 'SIGKILL')
      } catch {
        // already gone
      }
      await sleep(500)
    },
  }
}

async function measureRun(command, args, env, ready) {
  const startedAt = Date.now()
  const run = start(command, args, env)
  try {
    if (ready) await ready(run)
    await sleep(Math.max(0, startedAt + SETTLE_MS - Date.now()))
    return measureTree(run.child.pid)
  } finally {
    await run.stop()
  }
}

// The demo player signs in the way a person does: the sign-in button, the sign-on page's account
// button, back to the client. The probe runs after every page load.
const signInProbe = `
  const until = async (test, ms = 30000) => { const end = Date.now() + ms;
    while (!test()) { if (Date.now() > end) return false; await new Promise((r) => setTimeout(r, 100)); } return true; };
  if (location.protocol !== 'vantor:') {
    // Once per page: a second post of the same form would find its sign-in state used.
    const account = document.querySelector('[data-account="player"]');
    if (account && !window.__accountChosen) { window.__accountChosen = true; account.click(); }
    return 'sign-on page';
  }
  if (location.pathname.startsWith('/auth/callback')) {
    return (await until(() => location.pathname === '/user/dashboard')) ? 'signed-in' : 'not signed in';
  }
  await until(() => [...document.querySelectorAll('button')].some((b) => b.textContent.includes('Войти через Вантор')));
  [...document.querySelectorAll('button')].find((b) => b.textContent.includes('Войти через Вантор'))?.click();
  return 'sign-in page';
`

// A signed-in start lands on the dashboard; the library is one click in the navigation bar.
const libraryProbe = `
  const until = async (test, ms = 30000) => { const end = Date.now() + ms;
    while (!test()) { if (Date.now() > end) return false; await new Promise((r) => setTimeout(r, 100)); } return true; };
  await until(() => document.querySelector('a[href="/user/library"]'));
  document.querySelector('a[href="/user/library"]')?.click();
  return (await until(() => location.pathname === '/user/library')) ? 'library' : 'no library: ' + location.pathname;
`

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]
const top = (byName) =>
  Object.entries(byName)
    .sort((a, b) => b[1] - a[1])
    .slice(0, 3)
    .map(([name, kb]) => `${name} ${(kb / 1024).toFixed(1)}`)
    .join(', ')

const serviceData = mkdtempSync(path.join(tmpdir(), 'vantor-memory-service-'))
const service = start(process.execPath, [serviceCli, 'serve', '--data-dir', serviceData, '--quiet'], process.env)
const homes = []
try {
  await service.until('listening', 180_000)

  // The signed-in profile, made once and copied for nothing else: each library run reuses it.
  const signedIn = profile()
  homes.push(signedIn)
  const signing = start(testProgram, [], environment(signedIn, { VANTOR_TEST_PROBE_SCRIPT: signInProbe }))
  await signing.until('vantor-probe: "signed-in"', 90_000)
  await signing.stop()

  const results = { signIn: [], library: [], baseline: [], clientWindow: [] }
  let last = {}
  for (let i = 0; i < runs; i++) {
    const fresh = profile()
    homes.push(fresh)
    last.signIn = await measureRun(release, [], environment(fresh), (run) => run.until('Entry page painted'))
    last.library = await measureRun(testProgram, [], environment(signedIn, { VANTOR_TEST_PROBE_SCRIPT: libraryProbe }),
      (run) => run.until('vantor-probe: "library"', 45_000))
    const bare = profile()
    homes.push(bare)
    last.baseline = await measureRun(baseline, [], environment(bare))
    const plain = profile()
    homes.push(plain)
    last.clientWindow = await measureRun(clientWindow, [clientDir], environment(plain), (run) =>
      run.until('Entry page painted'))
    for (const key of Object.keys(results)) results[key].push(last[key].mb)
  }
  const b = median(results.baseline)
  const s = median(results.signIn)
  const l = median(results.library)
  console.log(`memory (PSS, MB, median of ${runs}): bare window ${b.toFixed(1)} [${top(last.baseline.byName)}]`)
  console.log(`memory: sign-in page ${s.toFixed(1)} [${top(last.signIn.byName)}], ratio ${(s / b).toFixed(2)} (budget ${BUDGET})`)
  console.log(`memory: library page ${l.toFixed(1)} [${top(last.library.byName)}], ratio ${(l / b).toFixed(2)}`)
  const c = median(results.clientWindow)
  console.log(`memory: (orientation) the sign-in page in a bare window loading the client from disk ${c.toFixed(1)}, ` +
    `ratio ${(c / b).toFixed(2)}; the shell against it ${(s / c).toFixed(2)}`)
  process.exitCode = s / b <= BUDGET ? 0 : 1
} finally {
  await service.stop()
  for (const home of homes) rmSync(home, { recursive: true, force: true })
  rmSync(serviceData, { recursive: true, force: true })
}
