// The shell's Steam operations: the Steam games installed on this computer, and starting one.
import { invoke } from './bridge'

/** App ids (digits, as text) of the Steam games installed for the user. */
export async function installedSteamApps(): Promise<string[]> {
  const ids = await invoke<unknown>('steam.installedApps')
  return Array.isArray(ids) ? ids.filter((id): id is string => typeof id === 'string') : []
}

/** Starts the game through Steam; rejects with the shell's text when the desktop could not. */
export async function launchSteamApp(appId: string): Promise<void> {
  await invoke<null>('steam.launchApp', { appId })
}
