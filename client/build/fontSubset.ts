// Web fonts cut down to the characters the client draws with them.
//
// The page's process keeps every web font it uses decompressed, with the shaping tables of all
// its glyphs: besides Latin and Cyrillic the interface font carries Greek, Vietnamese and hundreds
// of symbols, and the icon fonts about two thousand icons, of which the client names some hundred
// and fifty. Both weighed about 2 MB in the desktop window showing the sign-in page. A character a kept font lacks (a
// nickname in another script) is drawn from the next font of the stack, as for any missing glyph.
import subsetFont from 'subset-font'
import type { Plugin, Rollup } from 'vite'

/** What the interface font keeps, as inclusive code point ranges. */
export const TEXT_FONT_RANGES: ReadonlyArray<readonly [number, number]> = [
  [0x0020, 0x007e], // Basic Latin
  [0x00a0, 0x017f], // Latin-1 and Latin Extended-A: the letters of European names
  [0x0400, 0x045f], // Russian and the other common Cyrillic letters
  [0x0490, 0x04ff], // the rest of the modern Cyrillic alphabets (Ґ, Ә, Қ, Ү…)
  [0x2000, 0x206f], // punctuation: dashes, quotes, ellipsis, bullets
  [0x20a0, 0x20cf], // currency signs, the rouble among them
  [0x2116, 0x2116], // №
  [0x2122, 0x2122], // ™
  [0x2190, 0x2199], // arrows
  [0x2212, 0x2212], // minus
  [0x221e, 0x221e], // ∞
  [0x2248, 0x2248], // ≈
  [0x2260, 0x2265], // ≠, ≤, ≥
]

/** The characters of inclusive code point ranges, as one string. */
export function charactersOf(ranges: ReadonlyArray<readonly [number, number]>): string {
  let text = ''
  for (const [first, last] of ranges) for (let c = first; c <= last; c++) text += String.fromCodePoint(c)
  return text
}

/** The font (any format the subsetter reads) with only the glyphs for `characters`, as WOFF2. */
export async function subsetWoff2(font: Uint8Array, characters: string): Promise<Buffer> {
  return subsetFont(Buffer.from(font), characters, { targetFormat: 'woff2' })
}

/** Files the bundle emits for the interface font (a variable font, one file per style). */
export const TEXT_FONT_FILE = /(^|\/)Inter-[^/]*\.woff2$/

/** Replaces the interface font files of the bundle with their subsets. */
export function textFontSubset(): Plugin {
  const characters = charactersOf(TEXT_FONT_RANGES)
  return {
    name: 'vantor-text-font-subset',
    apply: 'build',
    async generateBundle(_options, bundle) {
      const fonts = Object.values(bundle).filter(
        (file): file is Rollup.OutputAsset => file.type === 'asset' && TEXT_FONT_FILE.test(file.fileName),
      )
      await Promise.all(fonts.map(async (font) => (font.source = await subsetWoff2(font.source as Uint8Array, characters))))
    },
  }
}
