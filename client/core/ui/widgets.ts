// The widget set (buttons, dialogs, dropdowns, toasts, tags, skeletons, tables) and its services.
// Components themselves are imported by the pages that use them, so they load with those pages.
import PrimeVue from 'primevue/config'
import ConfirmationService from 'primevue/confirmationservice'
import DialogService from 'primevue/dialogservice'
import ToastService from 'primevue/toastservice'
import type { App } from 'vue'
import { DARK_THEME_CLASS } from '../layout/theme'
import { widgetLocaleRu } from './locale'
import { vantorPreset } from './widgetTheme'

export function installWidgets(app: App): void {
  app.use(PrimeVue, {
    theme: {
      preset: vantorPreset,
      // The widgets follow the client's own dark theme, not the system's.
      options: { darkModeSelector: `.${DARK_THEME_CLASS}`, cssLayer: { name: 'primevue', order: 'primevue' } },
    },
    locale: widgetLocaleRu,
  })
  app.use(ToastService)
  app.use(ConfirmationService)
  app.use(DialogService)
}
