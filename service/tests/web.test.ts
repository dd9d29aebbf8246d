import { mkdirSync, mkdtempSync, rmSync, utimesSync, writeFileSync } from 'node:fs'
import { request } from 'node:http'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { startTestService, type TestService } from './support/service.js'

let svc: TestService
// The client folder sits beside a file that must never be served.
const top = mkdtempSync(path.join(tmpdir(), 'vantor-web-'))

function file(rel: string, text: string) {
  const full = path.join(top, rel)
  mkdirSync(path.dirname(full), { recursive: true })
  writeFileSync(full, text)
}

beforeAll(async () => {
  file('secret.txt', 'SECRET')
  file('client/index.html', 'ENTRY')
  file('client/games/index.html', 'GAMES')
  file('client/about.html', 'ABOUT')
  file('client/_webapp/app.js', 'export const x = 1')
  file('client/_webapp/app.css', 'body{}')
  file('client/fontawesome/webfonts/fa.woff2', 'woff')
  svc = await startTestService({ clientDir: path.join(top, 'client') })
})
afterAll(async () => {
  await svc.stop()
  rmSync(top, { recursive: true, force: true })
})

/** A request with the path exactly as written: fetch would normalise dot segments first. */
function raw(method: string, rawPath: string): Promise<{ status: number; type: string; body: string }> {
  const url = new URL(svc.webUrl!)
  return new Promise((resolve, reject) => {
    const req = request({ host: url.hostname, port: url.port, method, path: rawPath }, (res) => {
      let body = ''
      res.setEncoding('utf8')
      res.on('data', (d) => (body += d))
      res.on('end', () => resolve({ status: res.statusCode!, type: String(res.headers['content-type'] ?? ''), body }))
    })
    req.on('error', reject)
    req.end()
  })
}

describe('web listener', () => {
  it.each([
    ['/', 'ENTRY', 'text/html'],
    ['/index.html', 'ENTRY', 'text/html'],
    ['/games', 'GAMES', 'text/html'],
    ['/games/', 'GAMES', 'text/html'],
    ['/games/123', 'ENTRY', 'text/html'],
    ['/games/123/achivements/view/5', 'ENTRY', 'text/html'],
    ['/about', 'ABOUT', 'text/html'],
    ['/about?tab=1#x', 'ABOUT', 'text/html'],
    ['/_webapp/app.js', 'export const x = 1', 'text/javascript'],
    ['/%5Fwebapp/app.js?v=2', 'export const x = 1', 'text/javascript'],
    ['/_webapp/app.css', 'body{}', 'text/css'],
    ['/fontawesome/webfonts/fa.woff2', 'woff', 'font/woff2'],
  ])('%s answers %s', async (p, body, type) => {
    const res = await raw('GET', p)
    expect(res.status).toBe(200)
    expect(res.body).toBe(body)
    expect(res.type.startsWith(type)).toBe(true)
  })

  it.each([
    '/../secret.txt',
    '/../../secret.txt',
    '/%2e%2e/secret.txt',
    '/..%2fsecret.txt',
    '/_webapp/..%2f..%2fsecret.txt',
    '/..%5csecret.txt',
    `/${encodeURIComponent(path.join(top, 'secret.txt'))}`,
  ])('never serves a file outside the client folder for %s', async (p) => {
    const res = await raw('GET', p)
    expect(res.body).not.toContain('SECRET')
  })

  it.each([
    ['/games/123/', 'ENTRY'],
    ['/no-such-page.html', 'ENTRY'],
    ['/gamers/john.doe', 'ENTRY'],
    ['/sw.js', null],
    ['/_webapp/missing-chunk.js', null],
    ['/favicon.ico', null],
    ['/fontawesome/webfonts/none.woff2', null],
  ])('falls back to the entry page for a page address only: %s', async (p, body) => {
    const res = await raw('GET', p)
    if (body === null) {
      expect(res.status).toBe(404)
      expect(res.body).not.toContain('ENTRY')
    } else {
      expect(res.status).toBe(200)
      expect(res.body).toBe(body)
    }
  })

  it.each(['/a%00.html', '/%E0%A4%A'])('refuses the undecodable path %s with 400', async (p) => {
    expect((await raw('GET', p)).status).toBe(400)
  })

  it('answers HEAD without a body and refuses other methods', async () => {
    const head = await raw('HEAD', '/_webapp/app.js')
    expect(head.status).toBe(200)
    expect(head.body).toBe('')
    expect((await raw('POST', '/')).status).toBe(405)
  })

  it('serves a rewritten file as it is now, small or large, never the copy it kept', async () => {
    const later = (rel: string, text: string, secondsAhead: number) => {
      file(rel, text)
      const when = new Date(Date.now() + secondsAhead * 1000)
      utimesSync(path.join(top, rel), when, when)
    }
    const large = (c: string) => c.repeat(600 * 1024)
    file('client/page.html', 'FIRST')
    file('client/_webapp/big.js', large('a'))
    expect((await raw('GET', '/page.html')).body).toBe('FIRST')
    expect((await raw('GET', '/_webapp/big.js')).body).toBe(large('a'))

    later('client/page.html', 'SECOND VERSION 1', 5)
    later('client/_webapp/big.js', large('b'), 5)
    const small = await raw('GET', '/page.html')
    expect(small.body).toBe('SECOND VERSION 1')
    expect((await raw('GET', '/_webapp/big.js')).body).toBe(large('b'))
    // The same length and a new time: only the time tells the versions apart.
    later('client/page.html', 'SECOND VERSION 2', 10)
    expect((await raw('GET', '/page.html')).body).toBe('SECOND VERSION 2')
  })
})
