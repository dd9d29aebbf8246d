// Covers are let in a few per frame. A screen of cards asks for dozens of covers at once, and each
// picture is decoded (a drawn one is even laid out and painted) on the page's thread when it
// arrives: all of them in one frame make one long task, a few per frame make none.

/** Covers let in per animation frame. */
export const COVERS_PER_FRAME = 4

const waiting = new Set<() => void>()
let scheduled = false

function nextFrame(run: () => void) {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(run)
  else setTimeout(run, 16)
}

function letIn() {
  scheduled = false
  let granted = 0
  for (const show of waiting) {
    if (granted++ === COVERS_PER_FRAME) break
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

/** Calls `show` in a coming frame, in the order asked; the returned function withdraws the wish. */
export function queueCover(show: () => void): () => void {
  waiting.add(show)
  schedule()
  return () => void waiting.delete(show)
}
