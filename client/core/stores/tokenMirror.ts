// A mobile host may offer a native key-value preference store that its own code reads the token
// from. The desktop shell and browsers have none, so every attempt here ends quietly.

export const MIRRORED_TOKEN_KEY = 'auth_token'

interface NativePreferences {
  set(entry: { key: string; value: string }): Promise<void> | void
  remove(entry: { key: string }): Promise<void> | void
}

function nativePreferences(): NativePreferences | undefined {
  const host = (globalThis as { Capacitor?: { Plugins?: { Preferences?: NativePreferences } } }).Capacitor
  return host?.Plugins?.Preferences
}

export function mirrorToken(token: string | null): void {
  try {
    const prefs = nativePreferences()
    if (!prefs) return
    const pending = token ? prefs.set({ key: MIRRORED_TOKEN_KEY, value: token }) : prefs.remove({ key: MIRRORED_TOKEN_KEY })
    if (pending && typeof (pending as Promise<void>).catch === 'function') (pending as Promise<void>).catch(() => {})
  } catch {
    // No native store, or it refused: the token still lives in local storage.
  }
}
