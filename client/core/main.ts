import { createPinia } from 'pinia'
import { createApp } from 'vue'
import App from './App.vue'
import { readSiteConfig, PAGE_SHELL_HEAD } from './configs'
import { DEVICE_KEY, detectDevice } from './device'
import { isFatal, showPageError } from './errors/pageError'
import { installCanonicalLink } from './head/canonical'
import { createAppRouter } from './router'
import { keepAddressPoppedDuringStart } from './router/firstNavigation'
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
  // The order matters: stores restore their saved state before anything reads them, and the first
  // navigation (with its guard) waits for the areas' start-up hooks (the notification channel's
  // among them). Nothing shown waits for the service: the client mounts at once, and the frame
  // (bar, header, a skeleton) paints while the first navigation's session check is under way.
  const site = readSiteConfig()
  document.documentElement.lang = site.defaultLocale
  if (!document.title) document.title = PAGE_SHELL_HEAD.title

  const app = createApp(App)
  const pinia = createPinia()
  app.provide(DEVICE_KEY, detectDevice())
  installWidgets(app)

  pinia.use(persistencePlugin)
  app.use(pinia)

  const startupDone = runStartupTasks()
  const router = createAppRouter(undefined, undefined, startupDone)
  installCanonicalLink(router)

  app.config.errorHandler = (error, _instance, info) => {
    if (isFatal(error)) {
      showPageError(error)
      return
    }
    console.error(`Unhandled error (${info})`, error)
  }

  const followPoppedAddress = keepAddressPoppedDuringStart(router)
  app.use(router)
  app.mount('#app')
  await followPoppedAddress()

  const auth = useAuthStore()
  void warmPagesWhenSignedIn(() => auth.isAuthenticated)
}

void start()
