import { createPinia, setActivePinia, type Pinia } from 'pinia'
import { createApp } from 'vue'
import { resetConnection } from '../../core/connection/connection'
import { persistencePlugin } from '../../core/stores/persistence'

/**
 * A store layer with persistence, as the client starts it. Pinia applies plugins only once it is
 * installed in an app, so a bare app is created for it. A second call over the same storage is
 * what a reload of the page gives.
 */
export function freshStoreLayer(): Pinia {
  // A reload starts in touch with the service, with no check scheduled.
  resetConnection()
  const pinia = createPinia()
  pinia.use(persistencePlugin)
  createApp({}).use(pinia)
  setActivePinia(pinia)
  return pinia
}
