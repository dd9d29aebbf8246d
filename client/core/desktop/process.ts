// The shell's process operations. Neither returns: the program ends.
import { invoke } from './bridge'

/** Ends the program cleanly and starts it again with the same arguments (the new version after an update). */
export async function relaunch(): Promise<void> {
  await invoke<never>('process.restartApp')
}

export async function exit(code = 0): Promise<void> {
  await invoke<never>('process.exitApp', { code })
}
