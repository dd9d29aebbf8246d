import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { LinkedText, linkParts, OutsideLink, webAddress } from '.'

describe('webAddress', () => {
  it.each([
    ['https://vantor.example/hub', 'https://vantor.example/hub'],
    ['http://example.org', 'http://example.org/'],
    ['  HTTPS://Example.org/a?b=1  ', 'https://example.org/a?b=1'],
    ['javascript:alert(1)', null],
    ['JaVaScRiPt://%0aalert(1)', null],
    ['data:text/html,<script>alert(1)</script>', null],
    ['file:///etc/passwd', null],
    ['vantor://localhost/user/profile', null],
    ['mailto:help@vantor.example', null],
    ['//evil.example/path', null],
    ['/user/profile', null],
    ['https://', null],
    ['', null],
    [42, null],
    [null, null],
  ])('%j → %j', (value, href) => {
    expect(webAddress(value)).toBe(href)
  })
})

describe('linkParts', () => {
  it('links web addresses inside a sentence and leaves its punctuation outside', () => {
    expect(linkParts('Гайд: https://guides.example/a_b?x=1. И ещё (http://wiki.example/page), всё.')).toEqual([
      { kind: 'text', text: 'Гайд: ' },
      { kind: 'link', text: 'https://guides.example/a_b?x=1', href: 'https://guides.example/a_b?x=1' },
      { kind: 'text', text: '. И ещё (' },
      { kind: 'link', text: 'http://wiki.example/page', href: 'http://wiki.example/page' },
      { kind: 'text', text: '), всё.' },
    ])
  })

  it('keeps any other scheme as plain text', () => {
    const text = 'Жми javascript://x%0aalert(1) или ftp://files.example/a или vantor://localhost/x'
    expect(linkParts(text)).toEqual([{ kind: 'text', text }])
    expect(linkParts('')).toEqual([])
  })
})

describe('link components', () => {
  it('render web addresses as outside links that open without opener or referrer', () => {
    const linked = mount(LinkedText, { props: { text: 'см. https://a.example и javascript:alert(1)' } })
    const anchors = linked.findAll('a')
    expect(anchors.map((a) => [a.attributes('href'), a.attributes('target'), a.attributes('rel')])).toEqual([
      ['https://a.example/', '_blank', 'noopener noreferrer'],
    ])
    expect(linked.text()).toBe('см. https://a.example и javascript:alert(1)')

    const outside = mount(OutsideLink, { props: { href: 'https://b.example/x' }, slots: { default: 'Сайт' } })
    expect(outside.find('a').attributes()).toMatchObject({ href: 'https://b.example/x', target: '_blank', rel: 'noopener noreferrer' })
  })

  it('render any other address as words without a link', () => {
    const outside = mount(OutsideLink, { props: { href: 'javascript:alert(1)' }, slots: { default: 'Сайт' } })
    expect(outside.find('a').exists()).toBe(false)
    expect(outside.text()).toBe('Сайт')
    expect(mount(OutsideLink, { props: { href: 'data:x' } }).text()).toBe('data:x')
  })
})
