// Parts of cards are let in a few per frame. A screen of cards asks for dozens of covers at once,
// and each picture is decoded (a drawn one is even laid out and painted) on the page's thread when
// it arrives; a grid that stops flying fills in all its cards' details at once. All of them in one
// frame make one long task, a few per frame make none.

/** Asks for `show` to be called in a coming frame; the returned function withdraws the wish. */
export type FrameQueue = (show: () => void) => () => void

function nextFrame(run: () => void) {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(run)
  else setTimeout(run, 16)
}

/** A queue that calls at most `perFrame` of its waiting functions a frame, in the order asked. */
export function frameQueue(perFrame: number): FrameQueue {
  const waiting = new Set<() => void>()
  let scheduled = false

  function letIn() {
    scheduled = false
    let granted = 0
    for (const show of waiting) {
      if (granted++ === perFrame) break
      waiting.delete(show)
      show()
    }
    if (waiting.size > 0) schedule()
  }

  function schedule() {
    if (scheduled) return
    scheduled = true
    nextFrame(letIn)
  }

  return (show) => {
    waiting.add(show)
    schedule()
    return () => void waiting.delete(show)
  }
}

/** Covers let in per animation frame. */
export const COVERS_PER_FRAME = 4
export const queueCover = frameQueue(COVERS_PER_FRAME)

/** Cards given their details per animation frame: a details row costs far less than a picture. */
export const DETAILS_PER_FRAME = 12
export const queueDetails = frameQueue(DETAILS_PER_FRAME)
