// A stand-in for the desktop shell's bridge object in tests: arguments travel as JSON, exactly
// as through the real bridge (so a channel arrives as "__CHANNEL__:" + id), callbacks are kept
// like the shell's page script keeps them, and each command answers through a handler the test gives.
import type { ShellInternals } from './bridge'

export type Handler = (args: Record<string, unknown>, shell: FakeShell) => unknown | Promise<unknown>

export interface FakeShell {
  internals: ShellInternals
  calls: Array<{ command: string; args: Record<string, unknown> }>
  /** Sends a numbered channel record to the page function behind a "__CHANNEL__:" argument. */
  send(channel: unknown, record: unknown): void
  callbackCount(): number
  install(): void
  remove(): void
}

export function fakeShell(handlers: Record<string, Handler>): FakeShell {
  const callbacks = new Map<number, { callback: (data: unknown) => void; once: boolean }>()
  let nextId = 1
  const shell: FakeShell = {
    calls: [],
    internals: {
      invoke: async (command, args) => {
        const sent = JSON.parse(JSON.stringify(args ?? {})) as Record<string, unknown>
        shell.calls.push({ command, args: sent })
        const handler = handlers[command]
        if (!handler) throw `Command ${command} not found`
        return handler(sent, shell)
      },
      transformCallback: (callback, once = false) => {
        const id = nextId++
        callbacks.set(id, { callback, once })
        return id
      },
      runCallback: (id, data) => {
        const entry = callbacks.get(id)
        if (!entry) return
        if (entry.once) callbacks.delete(id)
        entry.callback(data)
      },
      unregisterCallback: (id) => {
        callbacks.delete(id)
      },
      metadata: { currentWindow: { label: 'main' } },
    },
    send(channel, record) {
      // A channel object (as the page holds it) or its JSON text (as the shell receives it).
      const text = typeof channel === 'string' ? channel : (JSON.parse(JSON.stringify(channel)) as string)
      const id = Number(text.replace('__CHANNEL__:', ''))
      shell.internals.runCallback(id, record)
    },
    callbackCount: () => callbacks.size,
    install() {
      ;(window as unknown as { __DESKAPP_INTERNALS__?: ShellInternals }).__DESKAPP_INTERNALS__ = shell.internals
    },
    remove() {
      delete (window as unknown as { __DESKAPP_INTERNALS__?: ShellInternals }).__DESKAPP_INTERNALS__
    },
  }
  return shell
}
