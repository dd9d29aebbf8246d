import { createPinia } from 'pinia'
import { createApp } from 'vue'
import App from './App.vue'
import { readSiteConfig, PAGE_SHELL_HEAD } from './configs'
import { DEVICE_KEY, detectDevice } from './device'
import { isFatal, showPageError } from './errors/pageError'
import { installCanonicalLink } from './head/canonical'
import { createAppRouter } from './router'
import { runStartupTasks, registerStartupTask } from './startup'
import { persistencePlugin } from './stores/persistence'
import { installWidgets } from './ui/widgets'
import { startNotifications } from '@/notifications/startup'
import './stores/session'
// Registers the library stores with the session end, so that a sign-out clears them even when
// the library was not opened since the client started.
import '@/library/stores'
import './styles/fonts.css'
import './styles/base.css'

registerStartupTask('notifications', startNotifications)

async function start() {
  // The order matters: stores restore their saved state before anything reads them, the
  // notification start-up has run, and the first navigation (with its guard) finishes before
  // anything is shown.
  const site = readSiteConfig()
  document.documentElement.lang = site.defaultLocale
  if (!document.title) document.title = PAGE_SHELL_HEAD.title

  const router = createAppRouter()
  installCanonicalLink(router)

  const app = createApp(App)
  const pinia = createPinia()
  app.provide(DEVICE_KEY, detectDevice())
  installWidgets(app)

  pinia.use(persistencePlugin)
  app.use(pinia)

  await runStartupTasks()

  app.config.errorHandler = (error, _instance, info) => {
    if (isFatal(error)) {
      showPageError(error)
      return
    }
    console.error(`Unhandled error (${info})`, error)
  }

  app.use(router)
  await router.isReady()

  app.mount('#app')
}

void start()
