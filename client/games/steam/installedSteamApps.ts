// Which Steam games are installed on this computer, as the desktop shell finds them. Read once when
// the client starts in the shell and again whenever the window is shown (a game may have been
// installed or removed meanwhile); in a browser the set stays empty.
import { shallowRef, type ShallowRef } from 'vue'
import { createLatest } from '@/core/async/latest'
import { detectDesktopShell } from '@/core/configs/desktopShell'

const installed = shallowRef<ReadonlySet<string>>(new Set())
const latest = createLatest()
let watching: (() => void) | null = null

async function refresh(): Promise<void> {
  const ticket = latest.start()
  try {
    // The bridge code is loaded only by clients that run in the shell.
    const shell = await import('@/core/desktop/steam')
    const ids = await shell.installedSteamApps()
    if (ticket.isCurrent()) installed.value = new Set(ids)
  } catch (error) {
    if (ticket.isCurrent()) console.warn('[steam] the installed games could not be read:', error)
  }
}

/** Starts reading the list, in the shell only; the answer arrives into `useInstalledSteamApps`. */
export function watchInstalledSteamApps(win: Window | null = typeof window === 'undefined' ? null : window): Promise<void> {
  if (!win || !detectDesktopShell(win) || watching) return Promise.resolve()
  const onVisibility = () => {
    if (win.document.visibilityState === 'visible') void refresh()
  }
  win.document.addEventListener('visibilitychange', onVisibility)
  watching = () => win.document.removeEventListener('visibilitychange', onVisibility)
  return refresh()
}

/** For tests: forgets the list and stops watching. */
export function stopWatchingInstalledSteamApps(): void {
  watching?.()
  watching = null
  latest.cancel()
  installed.value = new Set()
}

export function useInstalledSteamApps(): Readonly<ShallowRef<ReadonlySet<string>>> {
  return installed
}
