// The shell's setting of starting with the session. On desktops with a tray it lives in the tray's
// menu; without one the client offers it (`offeredInTray` false).
import { invoke } from './bridge'

export interface AutostartState {
  enabled: boolean
  offeredInTray: boolean
}

function stateOf(answer: unknown): AutostartState {
  const record = (answer ?? {}) as Partial<AutostartState>
  return { enabled: record.enabled === true, offeredInTray: record.offeredInTray === true }
}

export async function autostartState(): Promise<AutostartState> {
  return stateOf(await invoke<unknown>('autostart.state'))
}

/** Turns starting with the session on or off; answers the setting as it now is. */
export async function setAutostart(enabled: boolean): Promise<AutostartState> {
  return stateOf(await invoke<unknown>('autostart.set', { enabled }))
}
