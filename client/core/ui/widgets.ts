// The widget set (buttons, dialogs, dropdowns, toasts, tags, skeletons, tables) and its services.
// Components themselves are imported by the pages that use them, so they load with those pages.
import { definePreset } from '@primeuix/themes'
import Aura from '@primeuix/themes/aura'
import PrimeVue from 'primevue/config'
import ConfirmationService from 'primevue/confirmationservice'
import DialogService from 'primevue/dialogservice'
import ToastService from 'primevue/toastservice'
import type { App } from 'vue'
import { DARK_THEME_CLASS } from '../layout/theme'
import { widgetLocaleRu } from './locale'

const VantorPreset = definePreset(Aura, {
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
  },
})

export function installWidgets(app: App): void {
  app.use(PrimeVue, {
    theme: {
      preset: VantorPreset,
      // The widgets follow the client's own dark theme, not the system's.
      options: { darkModeSelector: `.${DARK_THEME_CLASS}`, cssLayer: { name: 'primevue', order: 'primevue' } },
    },
    locale: widgetLocaleRu,
  })
  app.use(ToastService)
  app.use(ConfirmationService)
  app.use(DialogService)
}
