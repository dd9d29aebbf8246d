// The widgets' theme: the Aura base (colours, shapes, spacing) with the tokens of only the widgets
// the client shows. The build turns it into the widgets' stylesheet (build/widgetStyles.ts); the
// page itself never loads it. A widget used without its tokens here is drawn unstyled:
// widgetTheme.test.ts finds every widget the client imports (and the ones those import) and fails
// for any that is missing.
import { definePreset } from '@primeuix/themes'
import badge from '@primeuix/themes/aura/badge'
import base from '@primeuix/themes/aura/base'
import button from '@primeuix/themes/aura/button'
import checkbox from '@primeuix/themes/aura/checkbox'
import chip from '@primeuix/themes/aura/chip'
import confirmdialog from '@primeuix/themes/aura/confirmdialog'
import auraCss from '@primeuix/themes/aura/css'
import datatable from '@primeuix/themes/aura/datatable'
import dialog from '@primeuix/themes/aura/dialog'
import drawer from '@primeuix/themes/aura/drawer'
import iconfield from '@primeuix/themes/aura/iconfield'
import inputnumber from '@primeuix/themes/aura/inputnumber'
import inputtext from '@primeuix/themes/aura/inputtext'
import message from '@primeuix/themes/aura/message'
import multiselect from '@primeuix/themes/aura/multiselect'
import paginator from '@primeuix/themes/aura/paginator'
import progressbar from '@primeuix/themes/aura/progressbar'
import progressspinner from '@primeuix/themes/aura/progressspinner'
import radiobutton from '@primeuix/themes/aura/radiobutton'
import ripple from '@primeuix/themes/aura/ripple'
import select from '@primeuix/themes/aura/select'
import skeleton from '@primeuix/themes/aura/skeleton'
import tag from '@primeuix/themes/aura/tag'
import textarea from '@primeuix/themes/aura/textarea'
import toast from '@primeuix/themes/aura/toast'
import toggleswitch from '@primeuix/themes/aura/toggleswitch'
import virtualscroller from '@primeuix/themes/aura/virtualscroller'

/** Token sets by widget name (the folder name under "primevue/"). */
export const widgetTokens = {
  badge,
  button,
  checkbox,
  chip,
  confirmdialog,
  datatable,
  dialog,
  drawer,
  iconfield,
  inputnumber,
  inputtext,
  message,
  multiselect,
  paginator,
  progressbar,
  progressspinner,
  radiobutton,
  ripple,
  select,
  skeleton,
  tag,
  textarea,
  toast,
  toggleswitch,
  virtualscroller,
}

export const vantorPreset = definePreset(
  // The module's type declarations name an export it does not have; its default is the style text.
  { ...base, components: widgetTokens, css: auraCss as unknown as string },
  {
    semantic: {
      primary: {
        50: '{indigo.50}',
        100: '{indigo.100}',
        200: '{indigo.200}',
        300: '{indigo.300}',
        400: '{indigo.400}',
        500: '{indigo.500}',
        600: '{indigo.600}',
        700: '{indigo.700}',
        800: '{indigo.800}',
        900: '{indigo.900}',
        950: '{indigo.950}',
      },
      // White on indigo 500 is 4.47:1, under the 4.5:1 that text needs; a step darker reads well.
      colorScheme: {
        light: {
          primary: { color: '{primary.600}', contrastColor: '#ffffff', hoverColor: '{primary.700}', activeColor: '{primary.800}' },
        },
      },
    },
  },
)
