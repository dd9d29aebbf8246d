import { describe, expect, it } from 'vitest'
import { MAX_SPARKS, addSparks, burst, linkAlpha, newParticle, particleCount, stepSparks, type Particle } from './particles'

/** A random source that repeats the given values. */
const sequence = (...values: number[]) => {
  let i = 0
  return () => values[i++ % values.length]
}

describe('particles', () => {
  it.each([
    [1920, 1080, 70],
    [800, 600, 21],
    [0, 0, 0],
  ])('a %i × %i window gets %i particles', (w, h, n) => {
    expect(particleCount(w, h, 22000, 70)).toBe(n)
  })

  it.each([
    // u, size random, expected radius range, colour
    [[0.1, 0.5, 0.5], [0.6, 2.0]],
    [[0.6, 0.5, 0.5], [1.8, 3.8]],
    [[0.9, 0.5, 0.5], [3.5, 6.5]],
  ])('draws the radius from its band (%j)', (values, [min, max]) => {
    const p = newParticle(100, 100, sequence(...values))
    expect(p.r).toBeGreaterThanOrEqual(min)
    expect(p.r).toBeLessThan(max)
  })

  it('gives large particles the orange, violet or lilac colour and a faint opacity', () => {
    // u 0.9 → radius 5; colour draw 0.1 → orange; later draws for position, speed and opacity.
    const p = newParticle(100, 100, sequence(0.9, 0.5, 0.1, 0.5, 0.5, 0.5, 0.5, 1))
    expect(p.color).toBe(4)
    expect(p.alpha).toBeLessThanOrEqual(0.12)
    expect(newParticle(100, 100, sequence(0.9, 0.5, 0.7)).color).toBe(2)
    expect(newParticle(100, 100, sequence(0.9, 0.5, 0.9)).color).toBe(0)
  })

  it('joins only small particles that are close', () => {
    const at = (x: number, r = 1): Particle => ({ x, y: 0, vx: 0, vy: 0, r, color: 0, alpha: 1 })
    expect(linkAlpha(at(0), at(65), 130)).toBeCloseTo(0.035)
    expect(linkAlpha(at(0), at(130), 130)).toBe(0)
    expect(linkAlpha(at(0), at(10, 3), 130)).toBe(0)
  })
})

describe('sparks', () => {
  it.each([
    [0, 14],
    [0.999, 19],
  ])('a press with first draw %d makes %i sparks at full life', (first, n) => {
    const sparks = burst(10, 20, sequence(first, 0.5))
    expect(sparks).toHaveLength(n)
    for (const s of sparks) expect(s).toMatchObject({ x: 10, y: 20, life: 1 })
  })

  it(`keeps at most ${MAX_SPARKS}, dropping the oldest first`, () => {
    const sparks = burst(0, 0, sequence(0.999, 0.5)).map((s, i) => ({ ...s, x: i }))
    const list = Array.from({ length: 13 }, () => sparks.map((s) => ({ ...s }))).flat()
    addSparks([], [])
    const kept: typeof list = []
    addSparks(kept, list)
    expect(list).toHaveLength(247)
    expect(kept).toHaveLength(MAX_SPARKS)
    expect(kept[0]).toBe(list[7])
    expect(kept.at(-1)).toBe(list.at(-1))
  })

  it('falls, slows and is gone after 50 frames', () => {
    const sparks = [{ x: 0, y: 0, vx: 1, vy: 0, life: 1, color: 4, r: 2 }]
    stepSparks(sparks)
    expect(sparks[0]).toMatchObject({ x: 1, vy: 0.06, vx: 0.985 })
    expect(sparks[0].life).toBeCloseTo(0.98)
    for (let i = 1; i < 49; i++) stepSparks(sparks)
    expect(sparks).toHaveLength(1)
    stepSparks(sparks)
    expect(sparks).toHaveLength(0)
  })
})
