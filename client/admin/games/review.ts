// How a game's review state reads in the games table: confirmation, the finishing achievement and
// the outside sources' checks still open.
import type { AdminGame, SourceResult } from './types'

export function isConfirmed(game: AdminGame): boolean {
  return game.gameplay_info?.[0]?.confirmed === true
}

function sourceLines(code: string, result: SourceResult | null | undefined): string[] {
  const lines: string[] = []
  if (!result || result.error) lines.push(`${code} Error`)
  if (!result || !result.passed) lines.push(`${code} Passed`)
  return lines
}

/** The "Скрапы" lines: each check not met yet, none once the game is confirmed. */
export function scrapLines(game: AdminGame): string[] {
  if (isConfirmed(game)) return []
  const info = game.gameplay_info?.[0]
  return [
    ...sourceLines('STRA', game.stratege_details?.[0]),
    ...sourceLines('PSNP', game.psnprofiles_details?.[0]),
    ...sourceLines('TRUA', game.trueachieves_details?.[0]),
    ...sourceLines('HLTB', game.hltb_details),
    ...(info?.passed ? [] : ['VNTR Passed']),
  ]
}

export interface InfoLine {
  text: string
  ok: boolean
}

/** The "Инфа" column: the finishing achievement and confirmation. */
export function infoLines(game: AdminGame): InfoLine[] {
  const info = game.gameplay_info?.[0]
  const lines: InfoLine[] = []
  if (game.has_finish_story_achievement === false && info?.no_finish_achieve !== true) lines.push({ text: 'Финишная ачивка!', ok: false })
  if (info?.no_finish_achieve === true) lines.push({ text: 'Нет финишной ачивки', ok: true })
  if (isConfirmed(game)) lines.push({ text: 'Подтверждено!', ok: true })
  return lines
}
