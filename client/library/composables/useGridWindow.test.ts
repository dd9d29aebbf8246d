import { mount } from '@vue/test-utils'
import { afterEach, describe, expect, it } from 'vitest'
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
  }
}

const innerHeight = window.innerHeight
afterEach(() => Object.defineProperty(window, 'innerHeight', { value: innerHeight, configurable: true }))

describe('grid window', () => {
  it('renders only the rows near the viewport, with the rows above as an offset', () => {
    Object.defineProperty(window, 'innerHeight', { value: 800, configurable: true })
    // 936 px: four columns of 222 px, rows of 296 + 70 px, 382 px apart with the gap.
    const { rows, scrollTo } = gridAt(936, 10_000)
    expect([rows.columns.value, rows.rowHeight.value]).toEqual([4, 366])
    expect([rows.start.value, rows.end.value, rows.offset.value]).toEqual([0, 16, 0])
    scrollTo(10_000)
    // Visible from 10,000 to 10,800 px, plus 640 px either side: rows 24 to 29.
    expect([rows.start.value, rows.end.value, rows.offset.value]).toEqual([96, 120, 24 * 382])
    expect(rows.height.value).toBe(2500 * 382 - 16)
  })

  it.each([
    [360, 2],
    [936, 4],
    [1600, 8],
  ])('at %i px wide fits %i columns', (width, columns) => {
    expect(gridAt(width, 100).rows.columns.value).toBe(columns)
  })

  it('never holds more cards than it has slots, wherever it is scrolled and however few cards there are', () => {
    for (const [width, height, total] of [[936, 800, 10_000], [360, 640, 1_000], [1600, 1200, 57]] as const) {
      Object.defineProperty(window, 'innerHeight', { value: height, configurable: true })
      const { rows, scrollTo } = gridAt(width, total)
      for (let y = -500; y < (rows.height.value ?? 0) + 500; y += 97) {
        scrollTo(y)
        expect(rows.end.value - rows.start.value).toBeLessThanOrEqual(rows.slots.value)
        expect(rows.end.value).toBeLessThanOrEqual(total)
        expect(rows.start.value % rows.columns.value).toBe(0)
      }
    }
  })

  it('shows everything while nothing is laid out', () => {
    const { rows } = gridAt(0, 120)
    expect([rows.columns.value, rows.start.value, rows.end.value, rows.slots.value]).toEqual([0, 0, 120, 0])
  })
})
