// Sizes of the game header and of the gap between it and the section's content.
export const EXPANDED_HEIGHT = 450
export const COLLAPSED_HEIGHT = 60
export const NARROW_WIDTH = 768

export function contentGap(windowWidth: number): number {
  return windowWidth <= NARROW_WIDTH ? 40 : 15
}

/** The content's top margin under a header of the given height. */
export function contentOffset(headerHeight: number, windowWidth: number): number {
  const gap = contentGap(windowWidth)
  return Math.max(headerHeight + gap, COLLAPSED_HEIGHT + gap)
}
