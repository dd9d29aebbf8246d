// The update banner in the real desktop shell: the shell's updater reads a local HTTPS feed (a
// certificate and a minisign key made for this run, trusted by the test program only), the
// banner offers the version, and "Установить" shows the download's progress as it arrives.
import { execFileSync } from 'node:child_process'
import { randomBytes } from 'node:crypto'
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { createServer, type Server } from 'node:https'
import type { AddressInfo } from 'node:net'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { startShell, type ShellSession } from '../support/desktopShell.js'
import { repoRoot } from '../support/service.js'

const screenshots = path.join(repoRoot, 'build', 'screenshots')
const PACKAGE_BYTES = 640 * 1024
const PIECE = 16 * 1024
const PAUSE_MS = 200 // about 8 s for the whole package

let dir: string
let server: Server
let base: string
let shell: ShellSession | undefined

function tool(command: string, args: string[]) {
  execFileSync(command, args, { stdio: 'ignore' })
}

beforeAll(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'vantor-updater-e2e-'))
  const file = (name: string) => path.join(dir, name)
  tool('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-days', '2',
    '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', file('tls.key'), '-out', file('tls.pem')])
  tool('minisign', ['-G', '-W', '-f', '-p', file('key.pub'), '-s', file('key.sec')])
  const packageBytes = randomBytes(PACKAGE_BYTES)
  writeFileSync(file('package.bin'), packageBytes)
  tool('minisign', ['-S', '-s', file('key.sec'), '-m', file('package.bin'), '-x', file('package.minisig')])
  const signature = readFileSync(file('package.minisig')).toString('base64')

  server = createServer({ key: readFileSync(file('tls.key')), cert: readFileSync(file('tls.pem')) }, (req, res) => {
    if (req.url === '/releases/desktop/latest.json') {
      res.writeHead(200, { 'Content-Type': 'application/json' })
      res.end(JSON.stringify({
        version: '0.2.0',
        notes: 'Быстрее библиотека игр, новые карточки достижений и исправления.',
        pub_date: '2026-12-01T10:00:00Z',
        platforms: { 'linux-x86_64': { url: `${base}/package`, signature } },
      }))
      return
    }
    if (req.url === '/package') {
      // A slow network: the package arrives in pieces, so the progress can be watched.
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': String(PACKAGE_BYTES) })
      let sent = 0
      const timer = setInterval(() => {
        res.write(packageBytes.subarray(sent, sent + PIECE))
        sent += PIECE
        if (sent >= PACKAGE_BYTES) {
          clearInterval(timer)
          res.end()
        }
      }, PAUSE_MS)
      res.on('close', () => clearInterval(timer))
      return
    }
    res.writeHead(404).end()
  })
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve))
  base = `https://127.0.0.1:${(server.address() as AddressInfo).port}`
  mkdirSync(screenshots, { recursive: true })
})

afterAll(async () => {
  await shell?.close()
  await new Promise((resolve) => server?.close(resolve))
  if (dir) rmSync(dir, { recursive: true, force: true })
})

function screenshot(name: string): void {
  shell!.screenshot(path.join(screenshots, name))
}

describe('the desktop update banner', () => {
  it('offers the newer version and shows the download progress', async () => {
    shell = await startShell({
      env: {
        VANTOR_TEST_UPDATE_ENDPOINT: `${base}/releases/desktop/latest.json`,
        VANTOR_TEST_UPDATE_PUBKEY: readFileSync(path.join(dir, 'key.pub')).toString('base64'),
        VANTOR_TEST_TRUSTED_CA: path.join(dir, 'tls.pem'),
      },
    })
    const title = await shell.find('.update-banner__title', 30_000)
    expect(await shell.text(title)).toBe('Доступно обновление до версии 0.2.0')
    screenshot('desktop-update-banner.png')
    const notes = await shell.find('[data-testid="update-notes"]')
    expect(await shell.command<string>('GET', `/element/${notes}/property/textContent`)).toContain('Быстрее библиотека игр')

    const install = await shell.find('.update-banner__install')
    expect(await shell.text(install)).toBe('Установить')
    await shell.click(install)

    // Part-way through: the button counts up and the bar along the bottom edge follows.
    let percent = 0
    await expect
      .poll(async () => {
        const match = /^Скачивание (\d+)%$/.exec(await shell!.text(install))
        percent = match ? Number(match[1]) : 0
        return percent > 10 && percent < 90
      }, { timeout: 30_000, interval: 250 })
      .toBe(true)
    const bar = await shell.find('[data-testid="update-progress"]')
    expect(await shell.command<string>('GET', `/element/${bar}/css/width`)).not.toBe('0px')
    expect(await shell.command<string>('GET', `/element/${install}/enabled`)).toBe(false)
    screenshot('desktop-update-banner-downloading.png')

    // This copy runs from the build folder, so after the verified download it cannot install:
    // the banner stays and offers its buttons again.
    await expect.poll(() => shell!.text(install), { timeout: 30_000, interval: 500 }).toBe('Установить')
    expect(await shell.command<boolean>('GET', `/element/${install}/enabled`)).toBe(true)
  })
})
