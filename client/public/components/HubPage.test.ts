import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import HubPage from './HubPage.vue'

describe('HubPage', () => {
  it('shows a section without items as content to come', () => {
    const w = mount(HubPage, {
      props: {
        title: 'Новости',
        sections: [
          { title: 'Рубрики', items: [] },
          { title: 'В разработке', badge: 'roadmap', items: [{ title: 'Дайджест', description: 'Раз в неделю', tag: 'скоро' }] },
        ],
      },
    })
    const sections = w.findAll('section')
    expect(sections).toHaveLength(2)
    expect(sections[0].text()).toContain('Контент появится позже.')
    expect(sections[1].text()).not.toContain('Контент появится позже.')
    expect(sections[1].text()).toContain('roadmap')
    expect(sections[1].text()).toContain('скоро')
  })

  it('leaves out every block whose list is empty', () => {
    const w = mount(HubPage, { props: { title: 'Игроки', description: 'Скоро' } })
    expect(w.find('h1').text()).toBe('Игроки')
    expect(w.findAll('section')).toHaveLength(0)
    for (const heading of ['В центре внимания', 'Скоро появится', 'Быстрые действия']) expect(w.text()).not.toContain(heading)
  })
})
