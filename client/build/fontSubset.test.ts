import { readFileSync } from 'node:fs'
import { createRequire } from 'node:module'
import { dirname, join } from 'node:path'
import { Blob, Face } from 'harfbuzzjs'
import subsetFont from 'subset-font'
import { describe, expect, it } from 'vitest'
import { charactersOf, subsetWoff2, TEXT_FONT_FILE, TEXT_FONT_RANGES } from './fontSubset'
import { iconStylesheet } from './iconStyles'

const require = createRequire(import.meta.url)
const packageDir = (name: string) => dirname(require.resolve(`${name}/package.json`))

/** The face of a font file in any format, with the characters of `probe` it has glyphs for. */
async function opened(font: Buffer, probe: string) {
  // Re-subsetting to the probe reads any format and writes plain TrueType the shaper can open.
  const face = new Face(new Blob(await subsetFont(font, probe, { targetFormat: 'truetype' })))
  const has = new Set([...face.collectUnicodes()].map((c) => String.fromCodePoint(c)))
  return { has: [...probe].filter((c) => has.has(c)).join(''), axes: face.getAxisInfos() }
}

describe('the interface font', () => {
  const original = readFileSync(join(packageDir('inter-ui'), 'Inter (web)/Inter-roman.var.woff2'))

  it('keeps Latin, Cyrillic and the signs the interface prints, and every weight', async () => {
    const kept = await subsetWoff2(original, charactersOf(TEXT_FONT_RANGES))
    const probe = 'AzÉßœёЯҚ₽№—…«»−≤→' + 'αệ'
    // Greek and Vietnamese letters are in the full font and are drawn by the fallback afterwards.
    expect((await opened(original, probe)).has).toBe(probe)
    const subset = await opened(kept, probe)
    expect(subset.has).toBe('AzÉßœёЯҚ₽№—…«»−≤→')
    expect(subset.axes.wght).toMatchObject({ min: 100, max: 900 })
    expect(kept.length).toBeLessThan(original.length / 2)
  }, 30_000)

  it.each([
    ['_webapp/Inter-roman.var.C-r5W2Hj.woff2', true],
    ['_webapp/Inter-italic.var.DhD-tpjY.woff2', true],
    ['fontawesome/webfonts/fa-solid-900.woff2', false],
    ['_webapp/Internal.js', false],
  ])('is recognised among the bundle files: %s → %s', (file, matches) => {
    expect(TEXT_FONT_FILE.test(file)).toBe(matches)
  })
})

describe('the icon fonts', () => {
  it('keep the glyphs of the icons the client names, and only those', async () => {
    const fontawesome = packageDir('@fortawesome/fontawesome-free')
    const sheet = iconStylesheet(
      readFileSync(join(fontawesome, 'css/all.min.css'), 'utf8'),
      new Set(['fa-solid', 'fa-brands', 'fa-check', 'fa-bell', 'fa-github']),
    )
    const [check, bell, github, anchor] = [0xf00c, 0xf0f3, 0xf09b, 0xf13d].map((c) => String.fromCodePoint(c))
    expect([...sheet.characters].sort()).toEqual([check, bell, github].sort())

    const subsetOf = async (file: string) =>
      opened(await subsetWoff2(readFileSync(join(fontawesome, 'webfonts', file)), sheet.characters), check + bell + github + anchor)
    expect((await subsetOf('fa-solid-900.woff2')).has).toBe(check + bell)
    expect((await subsetOf('fa-brands-400.woff2')).has).toBe(github)
  }, 30_000)
})
