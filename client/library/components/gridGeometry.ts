import type { GridGeometry } from '../composables/useGridWindow'

/** Below the cover: the line of facts and the line of quick links, with the card's border. */
export const CARD_INFO_HEIGHT = 70
/** Covers are portraits of 3 by 4. */
const COVER_RATIO = 4 / 3

export const LIBRARY_GRID: GridGeometry = {
  // Two columns even on a phone.
  minColumnWidth: (containerWidth) => (containerWidth < 560 ? 140 : 176),
  rowHeight: (columnWidth) => Math.round(columnWidth * COVER_RATIO) + CARD_INFO_HEIGHT,
  gap: 16,
  overscanPx: 640,
}

/** Cards this narrow or narrower show their quick links as icons only. */
export const COMPACT_CARD_PX = 250

/** Row height before the grid has been measured. */
export const DEFAULT_ROW_HEIGHT = LIBRARY_GRID.rowHeight(200)

/** Skeleton cards shown while the library loads from the service. */
export const SKELETON_CARDS = 32
