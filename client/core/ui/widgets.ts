// The widget set (buttons, dialogs, dropdowns, toasts, tags, skeletons, tables) and its services.
// Components themselves are imported by the pages that use them, so they load with those pages.
import PrimeVue from 'primevue/config'
import ConfirmationService from 'primevue/confirmationservice'
import DialogService from 'primevue/dialogservice'
import ToastService from 'primevue/toastservice'
import type { App } from 'vue'
import 'virtual:widget-styles.css'
import { widgetLocaleRu } from './locale'

export function installWidgets(app: App): void {
  app.use(PrimeVue, {
    // The widgets' styles are written at build time (see build/widgetStyles.ts), so the widget
    // set's own theme engine stays off.
    theme: 'none',
    locale: widgetLocaleRu,
  })
  app.use(ToastService)
  app.use(ConfirmationService)
  app.use(DialogService)
}
