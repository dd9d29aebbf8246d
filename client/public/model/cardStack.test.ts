import { describe, expect, it } from 'vitest'
import { CARD_TRANSITION, dragStep, nextIndex, placement, previousIndex } from './cardStack'

describe('card stack placement', () => {
  // Five cards with the third in front: depth counts on past the end and wraps to the start.
  it.each([
    // card, flip, zIndex, opacity, transform
    [2, false, 5, 1, 'translate3d(0px, 0px, 0px) rotate(0deg) scale(1)'],
    [3, false, 4, 0.78, 'translate3d(38px, 14px, -80px) rotate(4deg) scale(0.93)'],
    [0, false, 2, 1 - 0.22 * 3, 'translate3d(114px, 42px, -240px) rotate(12deg) scale(0.79)'],
    [1, false, 1, 0, 'translate3d(152px, 56px, -320px) rotate(16deg) scale(0.72)'],
    [3, true, 4, 0.78, 'translate3d(-38px, 14px, -80px) rotate(-4deg) scale(0.93)'],
  ])('card %i (flip %s)', (card, flip, zIndex, opacity, transform) => {
    const p = placement(card, 2, 5, { flip })
    expect(p.zIndex).toBe(zIndex)
    expect(p.opacity).toBeCloseTo(opacity, 10)
    expect(p.transform).toBe(transform)
  })

  it('moves and tilts only the front card with the drag, which follows the pointer without a transition', () => {
    const front = placement(0, 0, 3, { dragOffset: -50, dragging: true })
    expect(front.transform).toBe('translate3d(-50px, 0px, 0px) rotate(-2deg) scale(1)')
    expect(front.transition).toBe('none')
    expect(front.pointerEvents).toBe('auto')
    const behind = placement(1, 0, 3, { dragOffset: -50, dragging: true })
    expect(behind.transform).toBe('translate3d(38px, 14px, -80px) rotate(4deg) scale(0.93)')
    expect(behind.transition).toBe(CARD_TRANSITION)
    expect(behind.pointerEvents).toBe('none')
  })

  it('steps forward and back around the ends', () => {
    expect(nextIndex(4, 5)).toBe(0)
    expect(previousIndex(0, 5)).toBe(4)
  })

  it.each([
    [-61, 1],
    [-60, 0],
    [0, 0],
    [60, 0],
    [61, -1],
  ])('a drag of %i px steps %i', (offset, step) => {
    expect(dragStep(offset)).toBe(step)
  })
})
