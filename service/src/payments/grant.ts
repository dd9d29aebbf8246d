// What a settled payment gives: never less than the user already has. A term adds its days after
// the current end (after now when nothing runs); the plan shown is the higher tier of the two,
// and within a tier the longer plan; a plan for ever is never replaced by a term.
import { DAY_MS, iso } from '../db/time.js'

/** Days a plan lasts; a plan missing here never ends. */
export const TERM_DAYS: Record<number, number> = { 1: 30, 2: 365, 3: 30, 4: 365 }
/** Gold plans rank above silver ones. */
const TIER: Record<number, number> = { 1: 2, 2: 2, 5: 2, 6: 2, 3: 1, 4: 1 }

export interface Subscription {
  typeId: number | null
  /** ISO time, or null for a plan that never ends. */
  end: string | null
}

const rank = (typeId: number) => [TIER[typeId] ?? 0, TERM_DAYS[typeId] ?? Infinity] as const

export function granted(current: Subscription, bought: number, nowMs: number): Subscription {
  const term = TERM_DAYS[bought]
  const forever = current.typeId !== null && current.end === null
  if (forever) return current
  if (term === undefined) return { typeId: bought, end: null }
  const currentEnd = current.end === null ? null : Date.parse(current.end)
  const running = current.typeId !== null && currentEnd !== null && currentEnd > nowMs
  if (!running) return { typeId: bought, end: iso(nowMs + term * DAY_MS) }
  const [tierNow, termNow] = rank(current.typeId!)
  const [tierBought, termBought] = rank(bought)
  const better = tierBought > tierNow || (tierBought === tierNow && termBought > termNow)
  return { typeId: better ? bought : current.typeId, end: iso(currentEnd! + term * DAY_MS) }
}
