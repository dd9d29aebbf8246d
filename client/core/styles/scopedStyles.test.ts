// A page's scoped styles must stay on the page. In a scoped block `:global(.x) .y` does not mean
// ".y inside .x": the compiler keeps `.x` alone and drops the rest, so a dark-theme tweak written
// that way recolours the whole document from then on.
import { readdirSync, readFileSync, statSync } from 'node:fs'
import { join, relative, resolve } from 'node:path'
import { describe, expect, it } from 'vitest'

const client = resolve(__dirname, '../..')

function vueFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    if (name === 'node_modules' || name === 'build' || name.startsWith('.')) return []
    const path = join(dir, name)
    if (statSync(path).isDirectory()) return vueFiles(path)
    return name.endsWith('.vue') ? [path] : []
  })
}

describe('scoped styles', () => {
  it('never use :global(), which makes the whole selector global', () => {
    const files = vueFiles(client)
    expect(files.length).toBeGreaterThan(50)
    const offenders = files.flatMap((file) => {
      const text = readFileSync(file, 'utf8')
      const scoped = [...text.matchAll(/<style[^>]*\bscoped\b[^>]*>([\s\S]*?)<\/style>/g)].map((m) => m[1])
      return scoped.some((css) => css.includes(':global(')) ? [relative(client, file)] : []
    })
    expect(offenders).toEqual([])
  })
})
