// The prompt for new web content: where a web server provides "/sw.js", a new version of the
// client installed by the service worker is offered with a reload. The desktop shell serves no
// such script, so there the registration fails (logged) and nothing is ever offered.

type Container = Pick<ServiceWorkerContainer, 'register' | 'controller'>

export interface ContentUpdateOptions {
  serviceWorker?: Container | null
  confirm?: (text: string) => boolean
  reload?: () => void
  logger?: Pick<Console, 'log' | 'error'>
}

export async function registerContentUpdatePrompt(options: ContentUpdateOptions = {}): Promise<void> {
  const {
    serviceWorker = typeof navigator !== 'undefined' && 'serviceWorker' in navigator ? navigator.serviceWorker : null,
    confirm = (text) => window.confirm(text),
    reload = () => window.location.reload(),
    logger = console,
  } = options
  if (!serviceWorker) return
  let registration: ServiceWorkerRegistration
  try {
    registration = await serviceWorker.register('/sw.js')
  } catch (error) {
    logger.error('Error during service worker registration:', error)
    return
  }
  logger.log('Service Worker registered with scope:', registration.scope)
  registration.addEventListener('updatefound', () => {
    const installing = registration.installing
    if (!installing) return
    installing.addEventListener('statechange', () => {
      // Without a controlling worker this is the first installation, not a new version.
      if (installing.state !== 'installed' || !serviceWorker.controller) return
      logger.log('New content is available, please refresh.')
      if (confirm('Найдена новая версия. Обновить?')) reload()
    })
  })
}
