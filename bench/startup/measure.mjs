// Launch-to-first-paint of the shell and of the bare baseline, run alternately, each launch with
// its line "Entry page painted" read straight off the program's standard output.
import { spawn } from 'node:child_process'
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'

const [shell, baseline, clientDir, runsArg] = process.argv.slice(2)
const runs = Number(runsArg ?? 7)

function home() {
  return mkdtempSync(path.join(tmpdir(), 'vantor-bench-'))
}

function launchToPaint(command, args, dir) {
  return new Promise((resolve, reject) => {
    const env = {
      ...process.env,
      HOME: dir,
      XDG_DATA_HOME: path.join(dir, 'data'),
      XDG_CACHE_HOME: path.join(dir, 'cache'),
      XDG_CONFIG_HOME: path.join(dir, 'config'),
    }
    const started = process.hrtime.bigint()
    const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'ignore'] })
    let painted = null
    let buffered = ''
    const timer = setTimeout(() => child.kill('SIGKILL'), 60_000)
    child.stdout.on('data', (chunk) => {
      buffered += chunk
      if (painted === null && buffered.includes('Entry page painted')) {
        painted = Number(process.hrtime.bigint() - started) / 1e6
        child.kill('SIGTERM')
      }
    })
    child.on('error', reject)
    child.on('exit', () => {
      clearTimeout(timer)
      painted === null ? reject(new Error(`${command} never painted`)) : resolve(painted)
    })
  })
}

// Lets the previous launch's web-engine helpers finish exiting, so no launch pays for another's.
const settle = () => new Promise((resolve) => setTimeout(resolve, 500))

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b)
  return sorted[Math.floor(sorted.length / 2)]
}

const shellHome = home()
const baselineHome = home()
try {
  // One unmeasured launch each, so both measure a warm start (caches, data folders made).
  await launchToPaint(shell, [], shellHome)
  await launchToPaint(baseline, [clientDir], baselineHome)
  const shellTimes = []
  const baselineTimes = []
  for (let i = 0; i < runs; i++) {
    await settle()
    shellTimes.push(await launchToPaint(shell, [], shellHome))
    await settle()
    baselineTimes.push(await launchToPaint(baseline, [clientDir], baselineHome))
  }
  const s = median(shellTimes)
  const b = median(baselineTimes)
  console.log(`start-up: shell ${s.toFixed(0)} ms, baseline ${b.toFixed(0)} ms, ratio ${(s / b).toFixed(2)} (budget 1.2)`)
  process.exitCode = s / b <= 1.2 ? 0 : 1
} finally {
  rmSync(shellHome, { recursive: true, force: true })
  rmSync(baselineHome, { recursive: true, force: true })
}
