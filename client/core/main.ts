import { createPinia } from 'pinia'
import { createApp } from 'vue'
import App from './App.vue'
import { readSiteConfig, PAGE_SHELL_HEAD } from './configs'
import { DEVICE_KEY, detectDevice } from './device'
import { isFatal, showPageError } from './errors/pageError'
import { installCanonicalLink } from './head/canonical'
import { createAppRouter } from './router'
import { areaStartups } from './areas/registry'
import { warmPagesWhenSignedIn } from './areas/warmup'
import { runStartupTasks, registerStartupTask } from './startup'
import { useAuthStore } from './stores/auth'
import { persistencePlugin } from './stores/persistence'
import { installWidgets } from './ui/widgets'
import './stores/session'
import './styles/fonts.css'
import './styles/base.css'

for (const task of areaStartups()) registerStartupTask(task.name, task.run)

async function start() {
  // The order matters: stores restore their saved state before anything reads them, the areas'
  // start-up hooks (the notification channel's among them) have run, and the first navigation
  // (with its guard) finishes before anything is shown.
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

  const auth = useAuthStore()
  void warmPagesWhenSignedIn(() => auth.isAuthenticated)
}

void start()
