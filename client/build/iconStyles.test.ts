import { readFileSync } from 'node:fs'
import { createRequire } from 'node:module'
import { dirname, join } from 'node:path'
import { describe, expect, it } from 'vitest'
import { iconStylesheet, usedIconClasses } from './iconStyles'

// The package sheet's shapes, in little: glyphs through `--fa`, settings through `var()`, fonts
// for this and older versions, an animation and its reduced-motion override.
const SHEET = [
  '/*! a licence comment with { braces } */',
  '.fa{font-family:var(--fa-style-family,"Font Awesome 6 Free");font-weight:var(--fa-style,900)}',
  '.fa,.fa-brands,.fa-solid,.fas{display:var(--fa-display,inline-block);line-height:1}',
  '.fa-solid:before,.fa:before{content:var(--fa)}',
  '.fa-spin{animation-name:fa-spin;animation-timing-function:var(--fa-animation-timing,cubic-bezier(.4,0,.6,1))}',
  '.fa-beat{animation-name:fa-beat}',
  '@media (prefers-reduced-motion:reduce){.fa-beat,.fa-spin{animation-duration:1ms}}',
  '@keyframes fa-spin{0%{transform:rotate(0deg)}to{transform:rotate(1turn)}}',
  '@keyframes fa-beat{0%{transform:scale(1)}}',
  '.fa-check{--fa:"\\f00c"}',
  '.fa-close,.fa-xmark{--fa:"\\f00d"}',
  '.fa-brace{--fa:"}"}',
  '.fa-unused{--fa:"\\f111"}',
  ':host,:root{--fa-font-solid:normal 900 1em/1 "Font Awesome 6 Free"}',
  '@font-face{font-family:"Font Awesome 6 Free";font-weight:900;src:url(../webfonts/fa-solid-900.woff2) format("woff2"),url(../webfonts/fa-solid-900.ttf) format("truetype")}',
  '@font-face{font-family:"Font Awesome 5 Free";src:url(../webfonts/fa-solid-900.woff2) format("woff2")}',
  '@font-face{font-family:"FontAwesome";src:url(../webfonts/fa-v4compatibility.woff2) format("woff2")}',
].join('')

describe('icon stylesheet', () => {
  const used = usedIconClasses(['<i class="fa-solid fa-check" />', "icon: 'fa-xmark fa-spin'", 'fa-brace fa-pro-only'])
  const { css, fonts, unknown } = iconStylesheet(SHEET, used)

  it('writes each used glyph straight into its ::before rule, aliases of one glyph together', () => {
    expect(css).toContain('.fa-check::before{content:"\\f00c"}')
    expect(css).toContain('.fa-xmark::before{content:"\\f00d"}')
    expect(css).toContain('.fa-brace::before{content:"}"}')
    expect(css).not.toMatch(/fa-unused|fa-close|\\f111/)
  })

  it('leaves no custom property and no var() behind, settings taking their fallbacks', () => {
    expect(css).not.toContain('var(')
    expect(css).not.toContain('--fa')
    expect(css).toContain('.fa{font-family:"Font Awesome 6 Free";font-weight:900}')
    expect(css).toContain('display:inline-block')
    expect(css).toContain('animation-timing-function:cubic-bezier(.4,0,.6,1)')
  })

  it('keeps the animations and overrides of used classes only', () => {
    expect(css).toContain('@keyframes fa-spin{')
    expect(css).not.toContain('fa-beat')
    expect(css).toContain('@media (prefers-reduced-motion:reduce){.fa-spin{animation-duration:1ms}}')
  })

  it('keeps the current fonts as woff2 and names the files the sheet needs', () => {
    expect(css).toContain('src:url(../webfonts/fa-solid-900.woff2) format("woff2")}')
    expect(css).not.toMatch(/\.ttf|Font Awesome 5|"FontAwesome"/)
    expect(fonts).toEqual(['fa-solid-900.woff2'])
  })

  it('reports the names it has nothing for', () => {
    expect(unknown).toEqual(['fa-pro-only'])
  })
})

describe('icon stylesheet of the installed package', () => {
  const root = dirname(createRequire(import.meta.url).resolve('@fortawesome/fontawesome-free/package.json'))
  const full = readFileSync(join(root, 'css/all.min.css'), 'utf8')

  it.each([
    ['fa-solid fa-trophy', '.fa-trophy::before{content:"\\f091"}'],
    ['fa-regular fa-clock', '.fa-clock::before{content:"\\f017"}'],
    ['fa-brands fa-steam', '.fa-steam::before{content:"\\f1b6"}'],
  ])('draws %s', (classes, rule) => {
    const { css, unknown } = iconStylesheet(full, usedIconClasses([classes]))
    expect(unknown).toEqual([])
    expect(css).toContain(rule)
    expect(css).not.toContain('var(')
  })

  it('refers to the three current fonts and none of the older versions', () => {
    expect(iconStylesheet(full, usedIconClasses(['fa-brands fa-steam'])).fonts.sort()).toEqual(['fa-brands-400.woff2', 'fa-regular-400.woff2', 'fa-solid-900.woff2'])
  })
})
