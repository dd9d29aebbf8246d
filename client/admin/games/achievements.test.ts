import { describe, expect, it } from 'vitest'
import { ACHIEVEMENT_FLAGS, combinedForm, duplicateIds, editBody, flagLabels, platformForm } from './achievements'
import type { PlatformGroup } from './types'

const record = (id: number, achievement: number) => ({ id, achievement, achievement_details: { title: `a${id}` } })

describe('duplicates across platform groups', () => {
  it('marks a number shared by records of different groups (or the same group) in all of them, and no single one', () => {
    const groups: PlatformGroup[] = [
      { platform_title: 'PlayStation', platform_info_id: 1, achievements: [record(10, 100), record(11, 101), record(12, 105), record(13, 105)] },
      { platform_title: 'Xbox', platform_info_id: 2, achievements: [record(20, 100), record(21, 102)] },
      { platform_title: 'Steam', platform_info_id: 3, achievements: [record(30, 103)] },
    ]
    expect([...duplicateIds(groups)].sort()).toEqual([10, 12, 13, 20])
  })

  it('does not count one record listed twice as a duplicate', () => {
    const groups: PlatformGroup[] = [{ platform_title: 'Steam', platform_info_id: 3, achievements: [record(30, 103), record(30, 103)] }]
    expect(duplicateIds(groups).size).toBe(0)
  })
})

describe('the achievement form', () => {
  it('spells the fifteen flags as the editor does and labels the set ones', () => {
    expect(ACHIEVEMENT_FLAGS.map(([name]) => name)).toContain('difficuly_depends')
    expect(ACHIEVEMENT_FLAGS).toHaveLength(15)
    expect(flagLabels({ grind: true, difficuly_depends: true, story: false })).toEqual(['Зависит от сложности', 'Гринд'])
  })

  it('sends every flag, only the texts that are not empty, and the kind of id', () => {
    const form = platformForm({
      id: 7,
      achievement: 3,
      achievement_details: { title: 'Рус', title_en: '', group: 'default', progress_max: 10, gameplay_achieves_info: [{ grind: true, buggy: null }] },
    })
    form.texts.group = '   '
    const body = editBody(form)
    expect(body).toMatchObject({ achievement_id: 7, achievement_kind: 'platform', title: 'Рус', progress_max: 10, grind: true, buggy: false })
    expect(body).not.toHaveProperty('group')
    expect(body).not.toHaveProperty('title_en')
    expect(Object.keys(body).filter((k) => typeof body[k] === 'boolean')).toHaveLength(15)

    const combined = editBody(combinedForm({ id: 3, title: 'X' }))
    expect(combined).toMatchObject({ achievement_id: 3, achievement_kind: 'combined', story: false })
  })
})
