// Pictures drawn by code: covers, header backgrounds and avatars (achievement icons are drawn as
// pixels, see icon.ts). Every shape follows from the record's id, so a picture never changes
// between requests or machines.
import { escapeHtml } from '../auth/signin-page.js'

const FONT = 'Inter, DejaVu Sans, Arial, sans-serif'

function wrap(text: string, width: number, maxLines: number): string[] {
  const lines: string[] = []
  let line = ''
  for (const word of text.split(/\s+/)) {
    if (line && (line + ' ' + word).length > width) {
      lines.push(line)
      line = word
    } else line = line ? `${line} ${word}` : word
  }
  if (line) lines.push(line)
  if (lines.length > maxLines) {
    lines.length = maxLines
    lines[maxLines - 1] = lines[maxLines - 1].replace(/\s*\S*$/, '') + '…'
  }
  return lines
}

/** Small deterministic sequence from an id, for shape positions. */
function shapes(id: number, count: number): number[] {
  const out: number[] = []
  let x = (id * 2654435761) >>> 0
  for (let i = 0; i < count; i++) {
    x ^= x << 13
    x ^= x >>> 17
    x ^= x << 5
    out.push((x >>> 0) / 4294967296)
  }
  return out
}

/** Content outside the picture's box stays hidden even when an <img> stretches the viewport. */
function framed(width: number, height: number, defs: string, body: string, round = 0): string {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">
<defs>${defs}<clipPath id="frame"><rect width="${width}" height="${height}" rx="${round}"/></clipPath></defs>
<g clip-path="url(#frame)">
${body}
</g>
</svg>
`
}

function gradient(id: string, hue: number): string {
  return `<linearGradient id="${id}" x1="0" y1="0" x2="1" y2="1">
<stop offset="0" stop-color="hsl(${hue},62%,48%)"/><stop offset="1" stop-color="hsl(${(hue + 45) % 360},70%,16%)"/>
</linearGradient>`
}

export function coverSvg(game: { id: number; title: string; hue: number; year: number }): string {
  const r = shapes(game.id, 9)
  const lines = wrap(game.title, 13, 4)
  const band = 344 - lines.length * 36
  const text = lines
    .map((l, i) => `<tspan x="24" dy="${i === 0 ? 0 : 36}">${escapeHtml(l)}</tspan>`)
    .join('')
  return framed(
    300,
    400,
    gradient('g', game.hue),
    `<rect width="300" height="400" fill="url(#g)"/>
<circle cx="${Math.round(r[0] * 300)}" cy="${Math.round(r[1] * 250)}" r="${60 + Math.round(r[2] * 90)}" fill="#fff" opacity="0.10"/>
<circle cx="${Math.round(r[3] * 300)}" cy="${Math.round(r[4] * 400)}" r="${30 + Math.round(r[5] * 60)}" fill="#000" opacity="0.18"/>
<rect x="${Math.round(r[6] * 200)}" y="${Math.round(r[7] * 200)}" width="120" height="120" rx="18" fill="#fff" opacity="0.07" transform="rotate(${Math.round(r[8] * 90)} 150 200)"/>
<rect y="${band}" width="300" height="${400 - band}" fill="#000" opacity="0.35"/>
<text x="24" y="${band + 42}" font-family="${FONT}" font-size="30" font-weight="700" fill="#fff">${text}</text>
<text x="24" y="382" font-family="${FONT}" font-size="16" fill="#fff" opacity="0.75">${game.year}</text>`,
  )
}

export function heroSvg(game: { id: number; hue: number }): string {
  const r = shapes(game.id + 7, 8)
  return framed(
    1920,
    600,
    gradient('g', game.hue),
    `<rect width="1920" height="600" fill="url(#g)"/>
<circle cx="${Math.round(r[0] * 1920)}" cy="${Math.round(r[1] * 600)}" r="${200 + Math.round(r[2] * 260)}" fill="#fff" opacity="0.08"/>
<circle cx="${Math.round(r[3] * 1920)}" cy="${Math.round(r[4] * 600)}" r="${120 + Math.round(r[5] * 200)}" fill="#000" opacity="0.2"/>
<path d="M0 ${420 + Math.round(r[6] * 80)} Q960 ${300 + Math.round(r[7] * 200)} 1920 460 L1920 600 L0 600 Z" fill="#000" opacity="0.3"/>`,
  )
}

export function avatarSvg(user: { id: number; nickname: string }): string {
  const hue = (user.id * 83) % 360
  const letter = escapeHtml((user.nickname.trim()[0] ?? '?').toUpperCase())
  return framed(
    128,
    128,
    gradient('g', hue),
    `<rect width="128" height="128" fill="url(#g)"/>
<text x="64" y="84" text-anchor="middle" font-family="${FONT}" font-size="60" font-weight="700" fill="#fff">${letter}</text>`,
    64,
  )
}
