// The methods a path is known for, so that a known path called with another method answers 405
// with Allow instead of Fastify's 404. Routes are collected as they are declared.
import type { FastifyInstance } from 'fastify'

interface KnownRoute {
  method: string
  pattern: RegExp
}

function patternOf(url: string): RegExp {
  let source = ''
  for (const part of url.split(/(:\w+(?:\([^)]*\))?|\*)/)) {
    if (part === '*') source += '.*'
    else if (part.startsWith(':')) {
      const constraint = /\((.*)\)$/.exec(part)?.[1]
      source += constraint ? `(?:${constraint.replace(/^\^/, '').replace(/\$$/, '')})` : '[^/]+'
    } else source += part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')
  }
  return new RegExp(`^${source}$`)
}

export function trackMethods(instance: FastifyInstance): (path: string) => string[] {
  const routes: KnownRoute[] = []
  instance.addHook('onRoute', (route) => {
    for (const method of [route.method].flat()) {
      if (method !== 'HEAD') routes.push({ method, pattern: patternOf(route.url ?? route.path) })
    }
  })
  return (path) => [...new Set(routes.filter((r) => r.pattern.test(path)).map((r) => r.method))]
}
