import { flushPromises, mount } from '@vue/test-utils'
import Badge from 'primevue/badge'
import Button from 'primevue/button'
import Checkbox from 'primevue/checkbox'
import Chip from 'primevue/chip'
import PrimeVue from 'primevue/config'
import InputNumber from 'primevue/inputnumber'
import InputText from 'primevue/inputtext'
import Message from 'primevue/message'
import MultiSelect from 'primevue/multiselect'
import Paginator from 'primevue/paginator'
import ProgressBar from 'primevue/progressbar'
import Select from 'primevue/select'
import Skeleton from 'primevue/skeleton'
import Tag from 'primevue/tag'
import Textarea from 'primevue/textarea'
import ToggleSwitch from 'primevue/toggleswitch'
import { beforeAll, describe, expect, it } from 'vitest'
import { h } from 'vue'
import { DARK_THEME_CLASS } from '../core/layout/theme'
import { vantorPreset, widgetTokens } from '../core/ui/widgetTheme'
import { emptyWidgetStyleTexts, WIDGET_LAYER, widgetStylesheet } from './widgetStyles'

let sheet = ''
beforeAll(async () => {
  sheet = await widgetStylesheet()
})

const squeeze = (css: string) => css.replace(/\s+/g, '')

/** Top-level rules of a sheet, with each layer block as one. */
function topLevel(css: string): string[] {
  const out: string[] = []
  let depth = 0
  let start = 0
  for (let i = 0; i < css.length; i++) {
    if (css[i] === '{') depth++
    else if (css[i] === '}' && --depth === 0) {
      out.push(css.slice(start, i + 1).trim())
      start = i + 1
    } else if (css[i] === ';' && depth === 0) {
      out.push(css.slice(start, i + 1).trim())
      start = i + 1
    }
  }
  return out.filter(Boolean)
}

describe('the widget stylesheet', () => {
  it('holds exactly what the widget set would add to the page at run time', async () => {
    // The widget set with its own theme engine on, as the client ran before: every <style> it
    // adds for these widgets must be found, word for word, in the built sheet.
    document.head.innerHTML = ''
    const theme = { preset: vantorPreset, options: { darkModeSelector: `.${DARK_THEME_CLASS}`, cssLayer: { name: WIDGET_LAYER, order: WIDGET_LAYER } } }
    const widgets = [
      h(Button, { label: 'Да' }),
      h(ToggleSwitch),
      h(Badge, { value: 3 }),
      h(Checkbox, { binary: true }),
      h(Chip, { label: 'Чип' }),
      h(InputNumber),
      h(InputText),
      h(Message, { severity: 'error' }, () => 'Ошибка'),
      h(MultiSelect, { options: ['а'] }),
      h(Paginator, { rows: 10, totalRecords: 50 }),
      h(ProgressBar, { value: 40 }),
      h(Select, { options: ['а'] }),
      h(Skeleton),
      h(Tag, { value: 'Тег' }),
      h(Textarea),
    ]
    const wrapper = mount({ render: () => widgets }, { global: { plugins: [[PrimeVue, { theme }]] } })
    await flushPromises()
    const added = [...document.head.querySelectorAll('style[data-primevue-style-id]')]
    const themed = added.filter((style) => /-variables$|-style$|^layer-order$/.test(style.getAttribute('data-primevue-style-id')!))
    expect(themed.map((style) => style.getAttribute('data-primevue-style-id'))).toEqual(
      expect.arrayContaining(['primitive-variables', 'semantic-variables', 'global-style', 'button-style', 'ripple-directive-variables', 'select-style', 'paginator-style']),
    )
    const whole = squeeze(sheet)
    for (const style of themed) expect(whole).toContain(squeeze(style.textContent!.replace(/^@layer primevue$/, '@layer primevue;')))
    wrapper.unmount()
  })

  it('carries the variables and rules of every widget in the theme', () => {
    const ruleOf: Record<string, string> = { ripple: '.p-ink' }
    for (const name of Object.keys(widgetTokens)) {
      expect(sheet, name).toContain(`--p-${name}-`)
      expect(sheet, name).toContain(ruleOf[name] ?? `.p-${name}`)
    }
  })

  it('keys the dark colours on the client\'s dark theme class and resolves every token', () => {
    expect(sheet).toContain(`.${DARK_THEME_CLASS}`)
    expect(sheet).toContain('--p-primary-color:var(--p-primary-600)')
    expect(sheet).not.toMatch(/\{[a-z]+(\.[a-z0-9]+)+\}|undefined|__UNRESOLVED__/)
  })

  it("keeps every rule inside the widgets' layer, so the client's own rules always win", () => {
    const rules = topLevel(sheet)
    expect(rules[0]).toBe(`@layer ${WIDGET_LAYER};`)
    expect(rules.slice(1).filter((rule) => !rule.startsWith(`@layer ${WIDGET_LAYER}{`))).toEqual([])
  })
})

describe('the widget texts in the bundle', () => {
  it('are empty for every widget and left alone for the base and for anything else', async () => {
    const plugin = emptyWidgetStyleTexts()
    const resolve = (id: string) => (plugin.resolveId as (id: string) => string | undefined)(id)
    const load = (id: string) => (plugin.load as (id: string) => string | undefined)(id)
    expect(plugin.apply).toBe('build')
    const button = resolve('@primeuix/styles/button')
    expect(button).toBe(resolve('@primeuix/styles/dialog'))
    expect(load(button!)).toBe("export const style = ''")
    expect([resolve('@primeuix/styles/base'), resolve('@primeuix/styled'), resolve('@primeuix/styles'), resolve('primevue/button/style')]).toEqual([undefined, undefined, undefined, undefined])
    expect(load('/work/x.ts')).toBeUndefined()
  })
})
