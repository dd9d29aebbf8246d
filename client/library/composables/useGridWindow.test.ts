import { mount } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, ref } from 'vue'
import { LIBRARY_GRID } from '../components/gridGeometry'
import { useGridWindow } from './useGridWindow'

/** A grid container of a given width whose top edge sits at `top` in the viewport. */
function gridAt(width: number, total: number) {
  let top = 0
  let rows!: ReturnType<typeof useGridWindow>
  const el = document.createElement('div')
  Object.defineProperty(el, 'clientWidth', { get: () => width })
  el.getBoundingClientRect = () => ({ top }) as DOMRect
  mount(
    defineComponent({
      setup() {
        rows = useGridWindow(ref(el), total, LIBRARY_GRID)
        return () => h('div')
      },
    }),
  )
  return {
    rows,
    scrollTo(y: number) {
      top = -y
      rows.measure()
    },
    /** Moves the grid as the window's scrolling would, and tells it so. */
    scrollBy(dy: number) {
      top -= dy
      window.dispatchEvent(new Event('scroll'))
    },
  }
}

const innerHeight = window.innerHeight
afterEach(() => {
  Object.defineProperty(window, 'innerHeight', { value: innerHeight, configurable: true })
  vi.unstubAllGlobals()
  vi.useRealTimers()
})

describe('grid window', () => {
  it('renders only the rows near the viewport', () => {
    Object.defineProperty(window, 'innerHeight', { value: 800, configurable: true })
    // 936 px: four columns of 222 px, rows of 296 + 70 px, 382 px apart with the gap.
    const { rows, scrollTo } = gridAt(936, 10_000)
    expect([rows.columns.value, rows.rowHeight.value]).toEqual([4, 366])
    expect([rows.start.value, rows.end.value]).toEqual([0, 16])
    scrollTo(10_000)
    // Visible from 10,000 to 10,800 px, plus 640 px either side: rows 24 to 29, and row 30 that a
    // window of this height can also reach.
    expect([rows.start.value, rows.end.value]).toEqual([96, 124])
    expect(rows.height.value).toBe(2500 * 382 - 16)
  })

  it.each([
    [360, 2],
    [936, 4],
    [1600, 8],
  ])('at %i px wide fits %i columns', (width, columns) => {
    expect(gridAt(width, 100).rows.columns.value).toBe(columns)
  })

  it('holds the rows in view and as many cards wherever it is scrolled below the top, never more than its slots', () => {
    for (const [width, height, total] of [[936, 800, 10_000], [360, 640, 1_000], [1600, 1200, 57], [936, 800, 1_001]] as const) {
      Object.defineProperty(window, 'innerHeight', { value: height, configurable: true })
      const { rows, scrollTo } = gridAt(width, total)
      const columns = rows.columns.value
      const pitch = rows.rowHeight.value! + LIBRARY_GRID.gap
      const sizes = new Set<number>()
      for (let y = -500; y < (rows.height.value ?? 0) + 500; y += 97) {
        scrollTo(y)
        const [start, end] = [rows.start.value, rows.end.value]
        expect(end - start).toBeLessThanOrEqual(rows.slots.value)
        expect(start).toBeLessThanOrEqual(Math.max(0, Math.floor(y / pitch)) * columns)
        expect(end).toBeGreaterThanOrEqual(Math.min(total, Math.ceil((y + height) / pitch) * columns))
        expect(end).toBeLessThanOrEqual(total)
        if (start > 0) sizes.add(end - start)
      }
      // A window that changed its size as rows passed would build and drop cards while scrolling.
      expect(sizes.size).toBeLessThanOrEqual(1)
    }
  })

  it('shows everything while nothing is laid out', () => {
    const { rows } = gridAt(0, 120)
    expect([rows.columns.value, rows.start.value, rows.end.value, rows.slots.value]).toEqual([0, 0, 120, 0])
  })

  it('flies while scrolled faster than about three screens a second, and lands when it slows down or rests', () => {
    vi.useFakeTimers()
    const frames: FrameRequestCallback[] = []
    vi.stubGlobal('requestAnimationFrame', (run: FrameRequestCallback) => frames.push(run))
    const { rows, scrollBy } = gridAt(936, 10_000)
    let now = 1000
    const frame = (dy: number, ms: number) => {
      scrollBy(dy)
      now += ms
      while (frames.length) frames.shift()!(now)
      return rows.flying.value
    }
    frame(0, 16)
    // px moved in one frame, the frame's length, whether the grid flies after it.
    const steps: [number, number, boolean][] = [
      [20, 16, false],
      [400, 30, true],
      [50, 16, true],
      // Between the two speeds: as it was.
      [30, 16, true],
      [10, 16, false],
      [-400, 30, true],
    ]
    expect(steps.map(([dy, ms]) => frame(dy, ms))).toEqual(steps.map(([, , flies]) => flies))
    expect(rows.scrolling.value).toBe(true)
    vi.advanceTimersByTime(150)
    expect([rows.flying.value, rows.scrolling.value]).toEqual([false, false])
    // The first frame after a rest has nothing to compare with.
    expect(frame(400, 30)).toBe(false)
  })
})
