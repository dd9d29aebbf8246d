// What the client benchmarks share: the local service with the built client on two free ports, and
// headless Chromium. The client build points at the default ports (8765, 8766), which a `make run`
// or `make run-web` may hold, so each run serves a copy of the build whose page shells name the
// ports this run got: only the runtime configuration written into the page shells carries them.
import { spawn, spawnSync } from 'node:child_process'
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs'
import { createRequire } from 'node:module'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'

export const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..')
const require = createRequire(path.join(top, 'e2e', 'package.json'))
const { chromium } = require('playwright-core')

// VANTOR_SERVICE_CLI and VANTOR_CLIENT_DIR run the benchmarks against other builds.
export const cli = process.env.VANTOR_SERVICE_CLI ?? path.join(top, 'service', 'dist', 'cli.js')
export const clientBuild = process.env.VANTOR_CLIENT_DIR ?? path.join(top, 'build', 'client')
const BUILT_API = 'http://127.0.0.1:8765'
const BUILT_WEB = 'http://127.0.0.1:8766'

/** Checks that the client and the service are built; names the make target that builds what is missing. */
export function requireBuilds(name) {
  for (const [file, target] of [
    [path.join(clientBuild, 'index.html'), 'make client'],
    [cli, 'make service'],
  ]) {
    if (!existsSync(file)) {
      console.error(`${name}: ${file} is missing (run ${target})`)
      process.exit(1)
    }
  }
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer()
    probe.once('error', reject)
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address()
      probe.close(() => resolve(port))
    })
  })
}

function pageShells(dir) {
  const out = []
  for (const item of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, item.name)
    if (item.isDirectory()) out.push(...pageShells(full))
    else if (item.name.endsWith('.html')) out.push(full)
  }
  return out
}

/** A copy of the client build whose page shells point at the given service and web addresses. */
function clientCopy(api, web) {
  const dir = mkdtempSync(path.join(tmpdir(), 'vantor-bench-client-'))
  cpSync(clientBuild, dir, { recursive: true })
  let rewritten = 0
  for (const file of pageShells(dir)) {
    const text = readFileSync(file, 'utf8')
    const moved = text.replaceAll(BUILT_API, api).replaceAll(BUILT_WEB, web)
    if (moved !== text) {
      writeFileSync(file, moved)
      rewritten++
    }
  }
  if (rewritten === 0) throw new Error(`no page shell of ${clientBuild} names ${BUILT_API}: built for other addresses?`)
  return dir
}

function waitForListening(child, timeoutMs) {
  return new Promise((resolve, reject) => {
    let output = ''
    const timer = setTimeout(() => reject(new Error(`service did not start:\n${output}`)), timeoutMs)
    const onData = (chunk) => {
      output += chunk
      if (/listening/.test(output)) {
        clearTimeout(timer)
        child.off('exit', onExit)
        resolve()
      }
    }
    const onExit = (code) => {
      clearTimeout(timer)
      reject(new Error(`service exited with ${code}:\n${output}`))
    }
    child.stdout.on('data', onData)
    child.stderr.on('data', onData)
    child.once('exit', onExit)
  })
}

/**
 * The local service with a fresh data folder and a copy of the client, both on free ports.
 * `stop()` ends the service and removes the data folder and the copy.
 */
export async function startLocalService({ name = 'bench' } = {}) {
  const dataDir = mkdtempSync(path.join(tmpdir(), `vantor-${name}-data-`))
  const apiPort = await freePort()
  let webPort = await freePort()
  while (webPort === apiPort) webPort = await freePort()
  const api = `http://127.0.0.1:${apiPort}`
  const web = `http://127.0.0.1:${webPort}`
  const clientDir = clientCopy(api, web)
  const cleanUp = () => {
    rmSync(dataDir, { recursive: true, force: true })
    rmSync(clientDir, { recursive: true, force: true })
  }
  const args = [cli, 'serve', '--port', String(apiPort), '--web-port', String(webPort), '--data-dir', dataDir, '--client-dir', clientDir, '--quiet']
  const child = spawn(process.execPath, args, {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, VANTOR_CLIENT_ORIGINS: web },
  })
  try {
    // The first start seeds the demo data (12,000 games, a 10,000-game library).
    await waitForListening(child, 180_000)
  } catch (error) {
    child.kill('SIGKILL')
    cleanUp()
    throw error
  }
  return {
    api,
    web,
    dataDir,
    /** An access token for any account, e.g. "collector" (10,000 games), which has no sign-in button. */
    issueToken(user) {
      const issued = spawnSync(process.execPath, [cli, 'issue-token', '--data-dir', dataDir, '--user', user], { encoding: 'utf8' })
      if (issued.status !== 0) throw new Error(`issue-token failed: ${issued.stderr}`)
      return issued.stdout.trim()
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve))
        child.kill('SIGTERM')
        const force = setTimeout(() => child.kill('SIGKILL'), 10_000)
        await exited
        clearTimeout(force)
      }
      cleanUp()
    },
  }
}

export function launchChromium() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  })
}
