// Where each card of a stack sits relative to the front card, and what a drag decides. Kept apart
// from the component so the geometry can be checked without a browser.

/** A drag must pass this distance to change the card; exactly this distance does not. */
export const DRAG_THRESHOLD_PX = 60
/** Cards further back than this are hidden. */
const VISIBLE_DEPTH = 3
export const CARD_TRANSITION = 'transform 0.8s cubic-bezier(0.22, 1, 0.36, 1), opacity 0.6s ease'

export interface Placement {
  zIndex: number
  opacity: number
  transform: string
  pointerEvents: 'auto' | 'none'
  transition: string
}

export interface PlacementOptions {
  flip?: boolean
  /** The current drag distance; moves and tilts only the front card. */
  dragOffset?: number
  dragging?: boolean
}

/** How far behind the front card card `i` is: 0 for the front one. */
export function depthOf(i: number, index: number, count: number): number {
  return (((i - index) % count) + count) % count
}

/** Three decimals are plenty for pixels and degrees, and keep float noise out of the style. */
const round = (value: number) => Math.round(value * 1000) / 1000

export function placement(i: number, index: number, count: number, options: PlacementOptions = {}): Placement {
  const r = depthOf(i, index, count)
  const d = options.flip ? -1 : 1
  const front = r === 0
  const drag = front ? (options.dragOffset ?? 0) : 0
  const x = 38 * r * d + drag
  const rotation = 4 * r * d + 0.04 * drag
  return {
    zIndex: count - r,
    opacity: r > VISIBLE_DEPTH ? 0 : round(1 - 0.22 * r),
    transform: `translate3d(${round(x)}px, ${14 * r}px, ${-80 * r}px) rotate(${round(rotation)}deg) scale(${round(1 - 0.07 * r)})`,
    pointerEvents: front ? 'auto' : 'none',
    transition: front && options.dragging ? 'none' : CARD_TRANSITION,
  }
}

export const nextIndex = (index: number, count: number) => (index + 1) % count
export const previousIndex = (index: number, count: number) => (index - 1 + count) % count

/** What a finished drag does: +1 to the next card, −1 to the previous one, 0 to stay. */
export function dragStep(offset: number): -1 | 0 | 1 {
  if (offset < -DRAG_THRESHOLD_PX) return 1
  if (offset > DRAG_THRESHOLD_PX) return -1
  return 0
}
