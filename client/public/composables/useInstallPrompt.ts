import { onBeforeUnmount, onMounted, ref, shallowRef } from 'vue'

/** The web view's offer to install the page as an application (not in every engine's types). */
export interface InstallPromptEvent extends Event {
  prompt(): Promise<void>
  userChoice: Promise<{ outcome: 'accepted' | 'dismissed' }>
}

function runsStandalone(): boolean {
  const media = typeof window.matchMedia === 'function' && window.matchMedia('(display-mode: standalone)').matches
  return media || (navigator as Navigator & { standalone?: boolean }).standalone === true
}

/** The browser's install offer; the desktop shell's web view never makes one. */
export function useInstallPrompt() {
  const canInstall = ref(false)
  const isStandalone = ref(false)
  const isInstalled = ref(false)
  const deferred = shallowRef<InstallPromptEvent | null>(null)

  function onOffer(event: Event) {
    event.preventDefault()
    deferred.value = event as InstallPromptEvent
    canInstall.value = true
  }

  function onInstalled() {
    isInstalled.value = true
    canInstall.value = false
    deferred.value = null
  }

  onMounted(() => {
    isStandalone.value = runsStandalone()
    window.addEventListener('beforeinstallprompt', onOffer)
    window.addEventListener('appinstalled', onInstalled)
  })
  onBeforeUnmount(() => {
    window.removeEventListener('beforeinstallprompt', onOffer)
    window.removeEventListener('appinstalled', onInstalled)
  })

  /** Shows the platform's prompt; the user's answer, or null when there is nothing to offer. */
  async function prompt(): Promise<'accepted' | 'dismissed' | null> {
    const event = deferred.value
    if (!event) return null
    await event.prompt()
    const { outcome } = await event.userChoice
    if (outcome === 'accepted') isInstalled.value = true
    deferred.value = null
    canInstall.value = false
    return outcome
  }

  return { canInstall, isStandalone, isInstalled, prompt }
}
