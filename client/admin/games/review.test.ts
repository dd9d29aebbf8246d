import { describe, expect, it } from 'vitest'
import { infoLines, scrapLines } from './review'
import type { AdminGame } from './types'

const ok = { error: null, passed: true }
const game = (over: Partial<AdminGame>): AdminGame => ({
  id: 1,
  title: 'G',
  gameplay_info: [{ confirmed: false, passed: true }],
  stratege_details: [ok],
  psnprofiles_details: [ok],
  trueachieves_details: [ok],
  hltb_details: ok,
  ...over,
})

describe('the "Скрапы" lines', () => {
  it.each([
    ['every check met', {}, []],
    ['no Stratege record', { stratege_details: undefined }, ['STRA Error', 'STRA Passed']],
    ['an empty Stratege list', { stratege_details: [] }, ['STRA Error', 'STRA Passed']],
    ['a PSNProfiles error that still passed', { psnprofiles_details: [{ error: 'x', passed: true }] }, ['PSNP Error']],
    ['TrueAchievements not passed', { trueachieves_details: [{ error: null }] }, ['TRUA Passed']],
    ['no HowLongToBeat record', { hltb_details: null }, ['HLTB Error', 'HLTB Passed']],
    ['facts not checked', { gameplay_info: [{ passed: false }] }, ['VNTR Passed']],
    ['no facts at all', { gameplay_info: undefined }, ['VNTR Passed']],
    [
      'a confirmed game whose sources failed',
      { gameplay_info: [{ confirmed: true }], stratege_details: undefined, hltb_details: { error: 'x' } },
      [],
    ],
  ] as [string, Partial<AdminGame>, string[]][])('%s', (_name, over, lines) => {
    expect(scrapLines(game(over))).toEqual(lines)
  })

  it.each([
    [{ has_finish_story_achievement: false }, [{ text: 'Финишная ачивка!', ok: false }]],
    [{ has_finish_story_achievement: false, gameplay_info: [{ no_finish_achieve: true }] }, [{ text: 'Нет финишной ачивки', ok: true }]],
    [{ has_finish_story_achievement: true, gameplay_info: [{ confirmed: true }] }, [{ text: 'Подтверждено!', ok: true }]],
  ] as [Partial<AdminGame>, unknown][])('the "Инфа" column of %j', (over, lines) => {
    expect(infoLines(game(over))).toEqual(lines)
  })
})
