// Whether the client runs inside the desktop shell, and the identity of this installation.

export const INSTALLATION_ID_KEY = 'vantor_deskapp_installation_id'

type ShellGlobals = { __DESKAPP_INTERNALS__?: unknown; __DESKAPP__?: unknown }

/** The browser window, or null where there is none (tests pass null to mean the same). */
function browserWindow(): (Window & ShellGlobals) | null {
  return typeof window === 'undefined' ? null : (window as Window & ShellGlobals)
}

export function detectDesktopShell(win: (Window & ShellGlobals) | null = browserWindow()): boolean {
  if (!win) return false
  return win.__DESKAPP_INTERNALS__ != null || win.__DESKAPP__ != null
}

function randomHex(): string {
  return Math.floor(Math.random() * 16).toString(16)
}

/** A version-4 UUID; the platform generator when there is one, else a pattern filled from Math.random. */
export function randomUuid(): string {
  const c = globalThis.crypto
  if (c && typeof c.randomUUID === 'function') return c.randomUUID()
  return 'xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx'.replace(/[xy]/g, (ch) =>
    ch === 'x' ? randomHex() : '89ab'[Math.floor(Math.random() * 4)],
  )
}

export function getInstallationId(win: Window | null = browserWindow()): string {
  if (!win) return ''
  try {
    const stored = win.localStorage.getItem(INSTALLATION_ID_KEY)
    if (stored) return stored
    const id = randomUuid()
    win.localStorage.setItem(INSTALLATION_ID_KEY, id)
    return id
  } catch {
    return randomUuid()
  }
}

export function platformLabel(win: Window | null = browserWindow()): string {
  if (!win) return 'deskapp-desktop'
  const ua = win.navigator?.userAgent ?? ''
  if (ua.includes('Windows')) return 'windows-deskapp'
  if (ua.includes('Mac')) return 'macos-deskapp'
  if (ua.includes('Linux')) return 'linux-deskapp'
  return 'deskapp-desktop'
}

export interface DesktopShell {
  isDesktopShell: boolean
  getInstallationId: () => string
  platformLabel: () => string
  /** An operating-system notification through the shell; true when the shell took it. */
  showNotification: (title: string, body?: string, icon?: string) => Promise<boolean>
}

/**
 * Asks the shell for permission when it has none yet, then hands it the notification. Outside the
 * shell, without permission or on any failure the answer is false and only the console hears why.
 */
export async function showNotification(title: string, body = '', icon?: string): Promise<boolean> {
  if (!detectDesktopShell()) {
    console.warn('[desktop-notification] not inside the desktop shell')
    return false
  }
  try {
    // The bridge code is loaded only by clients that run in the shell.
    const shell = await import('../desktop/notification')
    let granted = (await shell.isPermissionGranted()) === true
    console.log('[desktop-notification] permission granted:', granted)
    if (!granted) {
      granted = (await shell.requestPermission()) === 'granted'
      console.log('[desktop-notification] permission requested, granted:', granted)
    }
    if (!granted) {
      console.warn('[desktop-notification] no permission')
      return false
    }
    await shell.sendNotification({ title: title || 'Вантор', body: body || '', ...(icon ? { icon } : {}) })
    console.log('[desktop-notification] sent')
    return true
  } catch (error) {
    console.error('[desktop-notification] failed:', error)
    return false
  }
}

export function useDesktopShell(): DesktopShell {
  return {
    isDesktopShell: detectDesktopShell(),
    getInstallationId: () => getInstallationId(),
    platformLabel: () => platformLabel(),
    showNotification,
  }
}
