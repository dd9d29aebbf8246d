import { computed, onBeforeUnmount, onMounted, ref, toValue, watch, type MaybeRefOrGetter, type Ref } from 'vue'

const SCROLL_REST_MS = 150
/** Faster than this the grid flies: about three screens a second. */
const FLYING_PX_PER_S = 2500
/** Slower than this it has landed again (apart, so that a speed near one edge does not flicker). */
const LANDED_PX_PER_S = 1200

export interface GridGeometry {
  /** The narrowest a column may be, for a grid of the given width. */
  minColumnWidth: (containerWidth: number) => number
  /** Rows are as high as a card of the given width. */
  rowHeight: (columnWidth: number) => number
  gap: number
  /** Rows are kept rendered this far above and below the viewport. */
  overscanPx: number
}

/**
 * The rows of a grid of equal cards that are near the viewport. Only those are rendered, so a grid
 * that has grown to thousands of cards costs no more to scroll or to re-filter than the first
 * screen. Until the grid has been measured (or where nothing is laid out) every card is.
 */
export function useGridWindow(container: Ref<HTMLElement | null>, total: MaybeRefOrGetter<number>, geometry: GridGeometry) {
  const width = ref(0)
  const viewTop = ref(0)
  const viewBottom = ref(0)
  const viewportHeight = ref(0)
  const { gap } = geometry

  const columns = computed(() => {
    if (width.value <= 0) return 0
    const min = geometry.minColumnWidth(width.value)
    return Math.max(1, Math.floor((width.value + gap) / (min + gap)))
  })
  const columnWidth = computed(() => (columns.value ? (width.value - gap * (columns.value - 1)) / columns.value : null))
  const rowHeight = computed(() => (columnWidth.value !== null ? geometry.rowHeight(columnWidth.value) : null))
  const pitch = computed(() => (rowHeight.value ?? 0) + gap)
  const rows = computed(() => (columns.value ? Math.ceil(toValue(total) / columns.value) : 0))
  const firstRow = computed(() =>
    columns.value ? clamp(Math.floor((viewTop.value - geometry.overscanPx) / pitch.value), 0, rows.value) : 0,
  )
  const endRow = computed(() =>
    columns.value ? clamp(Math.ceil((viewBottom.value + geometry.overscanPx) / pitch.value), firstRow.value, rows.value) : 0,
  )

  /** Rows the viewport and the overscan on both sides can touch at once, wherever it is scrolled. */
  const reachRows = computed(() => Math.ceil((viewportHeight.value + 2 * geometry.overscanPx) / pitch.value) + 1)
  /*
   * Away from the top the window always holds as many cards as the largest window at this size
   * (the rows it reaches past are kept, below or, at the end of the grid, above): a window that
   * grew and shrank by a row as the rows passed its edges would build a row of cards and throw
   * another away on most scrolled frames, instead of giving the cards that left new games.
   */
  const size = computed(() => (columns.value ? columns.value * reachRows.value : 0))
  const range = computed(() => {
    const count = toValue(total)
    if (!columns.value) return { start: 0, end: count }
    const natural = Math.min(count, endRow.value * columns.value)
    // At the top the window only grows as the reader moves down.
    if (firstRow.value === 0) return { start: 0, end: natural }
    const end = Math.min(count, Math.max(natural, firstRow.value * columns.value + size.value))
    return { start: Math.max(0, end - size.value), end }
  })
  const start = computed(() => range.value.start)
  const end = computed(() => range.value.end)
  const height = computed(() => (columns.value && rows.value ? rows.value * pitch.value - gap : null))
  /**
   * More cards than the window can ever hold at this size: slots numbered modulo this never repeat
   * within one window, so a card leaving it can be reused for one entering.
   */
  const slots = computed(() => size.value + columns.value)

  function measure() {
    const el = container.value
    if (!el) return
    width.value = el.clientWidth
    const top = el.getBoundingClientRect().top
    viewTop.value = -top
    viewBottom.value = window.innerHeight - top
    viewportHeight.value = window.innerHeight
  }

  // Scrolling until it has rested for a moment: cards that only fly past need not load their pictures.
  const scrolling = ref(false)
  // Scrolling fast, from one scrolled frame to the next: cards that come in now go without their
  // details until it slows down or rests.
  const flying = ref(false)
  let restTimer: ReturnType<typeof setTimeout> | undefined
  function onScrollEvent() {
    scrolling.value = true
    scrolled = true
    clearTimeout(restTimer)
    restTimer = setTimeout(() => {
      scrolling.value = false
      flying.value = false
      lastFrame = null
    }, SCROLL_REST_MS)
    onChange()
  }

  // Scrolls and resizes are measured once a frame, in the frame; a scrolled frame also tells how
  // fast the grid moves.
  let frame = 0
  let scrolled = false
  let lastFrame: { at: number; top: number } | null = null
  function onChange() {
    if (!frame) frame = requestAnimationFrame(onFrame)
  }
  function onFrame(at: number) {
    frame = 0
    measure()
    if (!scrolled) return
    scrolled = false
    const top = viewTop.value
    if (lastFrame && at > lastFrame.at) {
      const speed = (Math.abs(top - lastFrame.top) / (at - lastFrame.at)) * 1000
      if (speed >= FLYING_PX_PER_S) flying.value = true
      else if (speed < LANDED_PX_PER_S) flying.value = false
    }
    lastFrame = { at, top }
  }

  let resizeObserver: ResizeObserver | null = null
  onMounted(() => {
    measure()
    // Any scrolling element may move the grid, so scrolls are caught on their way down.
    window.addEventListener('scroll', onScrollEvent, { capture: true, passive: true })
    window.addEventListener('resize', onChange, { passive: true })
    if (typeof ResizeObserver !== 'undefined' && container.value) {
      resizeObserver = new ResizeObserver(onChange)
      resizeObserver.observe(container.value)
    }
  })
  watch(container, (el) => {
    resizeObserver?.disconnect()
    if (el) {
      resizeObserver?.observe(el)
      measure()
    }
  })
  onBeforeUnmount(() => {
    window.removeEventListener('scroll', onScrollEvent, { capture: true })
    window.removeEventListener('resize', onChange)
    resizeObserver?.disconnect()
    clearTimeout(restTimer)
    if (frame) cancelAnimationFrame(frame)
  })

  return { columns, columnWidth, rowHeight, start, end, height, slots, scrolling, flying, measure }
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(Math.max(value, low), high)
}
