// The particle field behind the public pages, as plain functions over plain records, so counts,
// shapes and limits can be checked without a canvas. `random` is injectable for the same reason.

export type Random = () => number

export const PALETTE = [
  [192, 132, 252],
  [167, 139, 250],
  [124, 58, 237],
  [255, 176, 102],
  [255, 132, 0],
  [255, 255, 255],
] as const

export const MAX_SPARKS = 240
/** Only small particles are joined by lines; the large ones are soft blobs. */
export const LINK_MAX_RADIUS = 2.5
const WRAP_MARGIN = 10

export interface Particle {
  x: number
  y: number
  vx: number
  vy: number
  r: number
  color: number
  alpha: number
}

export interface Spark {
  x: number
  y: number
  vx: number
  vy: number
  life: number
  color: number
  r: number
}

export function particleCount(width: number, height: number, density: number, maxParticles: number): number {
  return Math.max(0, Math.min(Math.floor((width * height) / density), maxParticles))
}

function radiusOf(random: Random): number {
  const u = random()
  if (u < 0.55) return 0.6 + 1.4 * random()
  if (u < 0.88) return 1.8 + 2 * random()
  return 3.5 + 3 * random()
}

function colorOf(r: number, random: Random): number {
  if (r <= 3) return Math.floor(random() * PALETTE.length)
  const u = random()
  if (u < 0.6) return 4
  if (u < 0.85) return 2
  return 0
}

export function newParticle(width: number, height: number, random: Random = Math.random): Particle {
  const r = radiusOf(random)
  const slow = 0.3 * r + 1
  return {
    r,
    color: colorOf(r, random),
    x: random() * width,
    y: random() * height,
    vx: ((random() - 0.5) * 0.35) / slow,
    vy: ((random() - 0.5) * 0.35) / slow,
    alpha: r > 3 ? 0.04 + 0.08 * random() : 0.12 + 0.32 * random(),
  }
}

export function makeParticles(width: number, height: number, density: number, maxParticles: number, random: Random = Math.random): Particle[] {
  return Array.from({ length: particleCount(width, height, density, maxParticles) }, () => newParticle(width, height, random))
}

/** Moves a particle one frame; one that leaves the window by more than 10 px comes back at the other edge. */
export function moveParticle(p: Particle, width: number, height: number): void {
  p.x += p.vx
  p.y += p.vy
  if (p.x < -WRAP_MARGIN) p.x = width + WRAP_MARGIN
  else if (p.x > width + WRAP_MARGIN) p.x = -WRAP_MARGIN
  if (p.y < -WRAP_MARGIN) p.y = height + WRAP_MARGIN
  else if (p.y > height + WRAP_MARGIN) p.y = -WRAP_MARGIN
}

/** The opacity of the line between two particles, or 0 when they are not joined. */
export function linkAlpha(a: Particle, b: Particle, connectDist: number): number {
  if (a.r > LINK_MAX_RADIUS || b.r > LINK_MAX_RADIUS) return 0
  const dist = Math.hypot(a.x - b.x, a.y - b.y)
  return dist < connectDist ? (1 - dist / connectDist) * 0.07 : 0
}

/** The sparks of one press: 14 to 19, spread evenly around the point with a little jitter. */
export function burst(x: number, y: number, random: Random = Math.random): Spark[] {
  const n = 14 + Math.floor(random() * 6)
  return Array.from({ length: n }, (_, k) => {
    const angle = (2 * Math.PI * k) / n + random() * 0.5
    const speed = 1.6 + 3 * random()
    const u = random()
    return {
      x,
      y,
      vx: Math.cos(angle) * speed,
      vy: Math.sin(angle) * speed,
      life: 1,
      color: u < 0.55 ? 4 : random() < 0.5 ? 0 : 2,
      r: 1.6 + 1.6 * random(),
    }
  })
}

/** Adds sparks, dropping the oldest beyond the limit. */
export function addSparks(sparks: Spark[], added: Spark[], limit: number = MAX_SPARKS): void {
  sparks.push(...added)
  if (sparks.length > limit) sparks.splice(0, sparks.length - limit)
}

/** Moves every spark one frame and removes the spent ones. */
export function stepSparks(sparks: Spark[]): void {
  let kept = 0
  for (const s of sparks) {
    s.x += s.vx
    s.y += s.vy
    s.vy += 0.06
    s.vx *= 0.985
    s.life -= 0.02
    if (s.life > 0) sparks[kept++] = s
  }
  sparks.length = kept
}
