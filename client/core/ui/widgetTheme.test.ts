import { existsSync, readFileSync } from 'node:fs'
import { join, resolve } from 'node:path'
import { describe, expect, it } from 'vitest'
import { clientSourceFiles } from '../../build/sources'
import { vantorPreset, widgetTokens } from './widgetTheme'

// Tests run from the client folder.
const client = resolve(__dirname, '../..')
const modules = join(client, 'node_modules')
const WIDGET_IMPORT = /from\s*['"]primevue\/([a-z]+)['"]/g

const importedBy = (text: string) => [...text.matchAll(WIDGET_IMPORT)].map((m) => m[1])

/** Every widget the client's code imports, with the widgets those widgets import in turn. */
function widgetsInUse(): Set<string> {
  const seen = new Set<string>()
  const queue = clientSourceFiles(client).flatMap((file) => importedBy(readFileSync(file, 'utf8')))
  while (queue.length > 0) {
    const name = queue.pop()!
    if (seen.has(name)) continue
    seen.add(name)
    const entry = join(modules, 'primevue', name, 'index.mjs')
    if (existsSync(entry)) queue.push(...importedBy(readFileSync(entry, 'utf8')))
  }
  return seen
}

const hasTheme = (name: string) => existsSync(join(modules, '@primeuix/themes/dist/aura', name))

describe('the widget theme', () => {
  it('carries the tokens of every widget the client shows', () => {
    const used = [...widgetsInUse()].filter(hasTheme).sort()
    // The scan itself must see the client's widgets, or an empty list would pass.
    expect(used).toEqual(expect.arrayContaining(['button', 'dialog', 'select']))
    expect(used.filter((name) => !(name in widgetTokens))).toEqual([])
  })

  it('keeps the Aura base and the indigo accent', () => {
    const preset = vantorPreset as { primitive?: Record<string, unknown>; semantic?: { primary?: Record<string, string> } }
    expect(preset.primitive?.indigo).toBeDefined()
    expect(preset.semantic?.primary?.[500]).toBe('{indigo.500}')
  })

  it("keeps white text on the light theme's primary colour at 4.5:1 or more", () => {
    const preset = vantorPreset as {
      primitive: Record<string, Record<string, string>>
      semantic: { colorScheme: { light: { primary: { color: string; contrastColor: string } } } }
    }
    const { color, contrastColor } = preset.semantic.colorScheme.light.primary
    const step = /^\{primary\.(\d+)\}$/.exec(color)?.[1]
    const background = preset.primitive.indigo[step ?? '']
    const luminance = (hex: string) => {
      const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255).map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4))
      return 0.2126 * r + 0.7152 * g + 0.0722 * b
    }
    expect(background).toMatch(/^#[0-9a-f]{6}$/i)
    expect((luminance(contrastColor) + 0.05) / (luminance(background) + 0.05)).toBeGreaterThanOrEqual(4.5)
  })
})
