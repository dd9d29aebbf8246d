// Achievement icons, drawn as pixels: a small square picture like the ones the game stores hand
// out. A page of achievements shows dozens at once, and each drawing given to the browser as SVG
// is a document of its own to build on the page's thread; a PNG is decoded off it.
import { encodePng } from './png.js'

const SIZE = 64
/** Samples per pixel along each side: the edges are smoothed, not stair-stepped. */
const SAMPLES = 4
/** The drawing is laid out on a 128-unit square, scaled to the picture. */
const UNIT = 128 / SIZE
const CORNER = 24
/** The ring's inner and outer radius, squared. */
const RING = { inner: 39 ** 2, outer: 45 ** 2 }
const STAR: readonly (readonly [number, number])[] = [
  [64, 34], [72, 56], [95, 56], [76, 70], [83, 93], [64, 79], [45, 93], [52, 70], [33, 56], [56, 56],
]

const GRADE_COLOURS: Record<string, Rgb> = {
  bronze: [0xc7, 0x83, 0x4a],
  silver: [0xc9, 0xce, 0xd6],
  gold: [0xf2, 0xc9, 0x4c],
  platinum: [0x9f, 0xd8, 0xff],
}

type Rgb = readonly [number, number, number]

function hsl(h: number, s: number, l: number): Rgb {
  const a = s * Math.min(l, 1 - l)
  const f = (n: number) => {
    const k = (n + h / 30) % 12
    return Math.round(255 * (l - a * Math.max(-1, Math.min(k - 3, 9 - k, 1))))
  }
  return [f(0), f(8), f(4)]
}

function insideRoundedSquare(x: number, y: number): boolean {
  const cx = Math.min(Math.max(x, CORNER), 128 - CORNER)
  const cy = Math.min(Math.max(y, CORNER), 128 - CORNER)
  return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2
}

function insideStar(x: number, y: number): boolean {
  let inside = false
  for (let i = 0, j = STAR.length - 1; i < STAR.length; j = i++) {
    const [xi, yi] = STAR[i]
    const [xj, yj] = STAR[j]
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside
  }
  return inside
}

/** The icon of an achievement: colours from its id, the ring in its trophy grade's colour if it has one. */
export function achievementPng(a: { id: number; grade: string | null }): Buffer {
  const hue = (a.id * 47) % 360
  const from = hsl(hue, 0.62, 0.48)
  const to = hsl((hue + 45) % 360, 0.7, 0.16)
  const ring = (a.grade && GRADE_COLOURS[a.grade]) || hsl((hue + 180) % 360, 0.7, 0.7)
  const pixels = new Uint8Array(SIZE * SIZE * 4)
  const n = SAMPLES * SAMPLES
  for (let py = 0; py < SIZE; py++) {
    for (let px = 0; px < SIZE; px++) {
      let r = 0
      let g = 0
      let b = 0
      let covered = 0
      for (let sy = 0; sy < SAMPLES; sy++) {
        for (let sx = 0; sx < SAMPLES; sx++) {
          const x = (px + (sx + 0.5) / SAMPLES) * UNIT
          const y = (py + (sy + 0.5) / SAMPLES) * UNIT
          if (!insideRoundedSquare(x, y)) continue
          const t = (x + y) / 256
          let c: Rgb = [from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t, from[2] + (to[2] - from[2]) * t]
          const d = (x - 64) ** 2 + (y - 64) ** 2
          if (d >= RING.inner && d <= RING.outer) c = ring
          if (d < RING.inner && insideStar(x, y)) c = [c[0] + (255 - c[0]) * 0.9, c[1] + (255 - c[1]) * 0.9, c[2] + (255 - c[2]) * 0.9]
          r += c[0]
          g += c[1]
          b += c[2]
          covered++
        }
      }
      const o = (py * SIZE + px) * 4
      if (covered) {
        pixels[o] = Math.round(r / covered)
        pixels[o + 1] = Math.round(g / covered)
        pixels[o + 2] = Math.round(b / covered)
        pixels[o + 3] = Math.round((255 * covered) / n)
      }
    }
  }
  return encodePng(SIZE, SIZE, pixels)
}
