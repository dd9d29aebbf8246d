// The widget set's styles, written once at build time into the client's own stylesheet.
//
// Left to itself, the widget set builds its theme in the page: on start it turns the preset into
// token tables, and the first time each kind of widget is drawn it writes that widget's CSS text
// and adds a <style> element for it. That cost the desktop window about 8 MB of script heap, and
// every added <style> made the browser restyle the whole page in the middle of a navigation. The
// same CSS is made here from the same preset, through the same functions the widget set uses, and
// the client runs the widget set with its theme engine off (`theme: 'none'`).
import { css, Theme } from '@primeuix/styled'
import { minifyCSS } from '@primeuix/utils/object'
import BaseStyle from '@primevue/core/base/style'
import type { Plugin } from 'vite'
import { DARK_THEME_CLASS } from '../core/layout/theme'
import { vantorPreset, widgetTokens } from '../core/ui/widgetTheme'

/** The address the client imports the sheet by. */
export const WIDGET_STYLES_ID = 'virtual:widget-styles.css'

/** The cascade layer of the widget set's rules: any of the client's own (unlayered) rules wins. */
export const WIDGET_LAYER = 'primevue'

interface WidgetStyle {
  name: string
  style?: unknown
  getCommonTheme(): { primitive?: { css?: string }; semantic?: { css?: string }; global?: { css?: string }; style?: string }
  getComponentTheme(): { css?: string; style?: string } | undefined
  getDirectiveTheme(): { css?: string; style?: string } | undefined
}

/** A style's own rules followed by the preset's extra CSS for it, in the widget set's layer. */
function themedRules(name: string, own: unknown, extra: string | undefined): string {
  return Theme.transformCSS(name, `${css`${own}`}${css`${extra}`}`)
}

/**
 * The whole sheet: the layer order, the colour and shape variables of both themes, the global
 * rules, then each widget's variables and rules, in the order the widget set would add them.
 */
export async function widgetStylesheet(widgets: readonly string[] = Object.keys(widgetTokens)): Promise<string> {
  Theme.setTheme({
    preset: vantorPreset,
    // The widgets follow the client's own dark theme, not the system's.
    options: { darkModeSelector: `.${DARK_THEME_CLASS}`, cssLayer: { name: WIDGET_LAYER, order: WIDGET_LAYER } },
  })
  const base = BaseStyle as unknown as WidgetStyle
  const common = base.getCommonTheme()
  // The widget set puts the order in a <style> of its own; in one sheet it is a statement.
  const order = Theme.getLayerOrderCSS(base.name)
  const parts = [
    order && `${order};`,
    common.primitive?.css,
    common.semantic?.css,
    common.global?.css,
    themedRules('global-style', base.style, common.style),
  ]
  for (const widget of widgets) {
    const style = ((await import(`primevue/${widget}/style`)) as { default: WidgetStyle }).default
    // Directives (the ripple) keep their tokens apart from the components'.
    const theme = (style.name.endsWith('-directive') ? style.getDirectiveTheme() : style.getComponentTheme()) ?? {}
    parts.push(theme.css, themedRules(`${style.name}-style`, style.style, theme.style))
  }
  return parts.filter((part): part is string => !!part).map((part) => minifyCSS(part)).join('\n')
}

/** Serves the sheet to the client's `import 'virtual:widget-styles.css'`. */
export function widgetStyles(): Plugin {
  let sheet: Promise<string> | undefined
  return {
    name: 'vantor-widget-styles',
    resolveId(id) {
      return id === WIDGET_STYLES_ID ? WIDGET_STYLES_ID : undefined
    },
    load(id) {
      if (id !== WIDGET_STYLES_ID) return undefined
      sheet ??= widgetStylesheet()
      return sheet
    },
  }
}

const WIDGET_TEXT = /^@primeuix\/styles\/([a-z]+)$/
const EMPTY_TEXT_ID = '\0vantor-widget-style-text'

/**
 * Each widget module carries its CSS as a text for the theme engine to write into the page. With
 * the engine off that text is never read (the sheet above holds it), yet it made up about a tenth
 * of the client's script: in the bundle every widget's text is an empty one. The shared base text
 * is small and is left as it is. Tests and this file's own sheet read the real texts.
 */
export function emptyWidgetStyleTexts(): Plugin {
  return {
    name: 'vantor-empty-widget-style-texts',
    apply: 'build',
    enforce: 'pre',
    resolveId(id) {
      const widget = WIDGET_TEXT.exec(id)?.[1]
      return widget && widget !== 'base' ? EMPTY_TEXT_ID : undefined
    },
    load(id) {
      return id === EMPTY_TEXT_ID ? "export const style = ''" : undefined
    },
  }
}
