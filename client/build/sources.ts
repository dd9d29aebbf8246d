import { readdirSync } from 'node:fs'
import { join } from 'node:path'

/**
 * The paths of the client's own source files under `root` (its .vue and .ts files): not its
 * tests, not its packages, not the build's own code in the top-level "build" folder.
 */
export function clientSourceFiles(root: string): string[] {
  const walk = (dir: string, top: boolean): string[] =>
    readdirSync(dir, { withFileTypes: true }).flatMap((item) => {
      if (item.name === 'node_modules' || item.name.startsWith('.') || (top && item.name === 'build')) return []
      const path = join(dir, item.name)
      if (item.isDirectory()) return walk(path, false)
      return /\.(vue|ts)$/.test(item.name) && !item.name.endsWith('.test.ts') ? [path] : []
    })
  return walk(root, true)
}
