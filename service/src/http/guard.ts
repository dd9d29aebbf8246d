// Checks every request meets before routing, on every listener: it is addressed to this service
// (the Host header names one of its own names and its port, so a page of another domain that
// resolves to 127.0.0.1 gets nothing), a socket upgrade comes from a client origin, and a call
// that changes something is not posted by another site.
import type { FastifyRequest } from 'fastify'
import { HttpError, TEXT } from './errors.js'

const LOOPBACK_NAMES = ['127.0.0.1', 'localhost', '[::1]']

/** The Host values a listener on this host and port answers to. */
export function ownHosts(configuredHost: string, port: number): Set<string> {
  const names = new Set(LOOPBACK_NAMES)
  if (configuredHost && configuredHost !== '0.0.0.0' && configuredHost !== '::') {
    names.add(configuredHost.includes(':') && !configuredHost.startsWith('[') ? `[${configuredHost}]` : configuredHost.toLowerCase())
  }
  const hosts = new Set<string>()
  for (const name of names) {
    hosts.add(`${name}:${port}`)
    if (port === 80) hosts.add(name)
  }
  return hosts
}

export function checkHost(request: FastifyRequest, hosts: ReadonlySet<string>): void {
  const host = request.headers.host?.toLowerCase()
  if (!host || !hosts.has(host)) throw new HttpError(421, TEXT.foreignHost)
}

export function isUpgrade(request: FastifyRequest): boolean {
  return request.headers.upgrade?.toLowerCase() === 'websocket'
}

/**
 * Browsers always send Origin with a socket upgrade; a page outside the client origins may not
 * open one. Programs that are not browsers send none and are let through to the token check.
 */
export function checkSocketOrigin(request: FastifyRequest, origins: ReadonlySet<string>): void {
  const origin = request.headers.origin
  if (origin !== undefined && !origins.has(origin)) throw new HttpError(403, TEXT.foreignOrigin)
}

const READS = new Set(['GET', 'HEAD', 'OPTIONS'])

/**
 * A browser names the page behind every non-GET request in Origin. Another site's page may post
 * forms and no-cors requests here without reading the answers, which is enough to change
 * things: only the client origins and the service's own pages (the sign-in page, the payment
 * form) may. Programs that are not browsers send no Origin and go on to the usual checks.
 */
export function checkWriteOrigin(request: FastifyRequest, origins: ReadonlySet<string>): void {
  if (READS.has(request.method)) return
  const origin = request.headers.origin
  if (origin === undefined || origins.has(origin)) return
  if (origin.toLowerCase() === `http://${request.headers.host?.toLowerCase()}`) return
  throw new HttpError(403, TEXT.foreignWrite)
}
