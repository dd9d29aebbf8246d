// The desktop shell's bridge as the client uses it: calls with one JSON argument record, and
// channels that hand a stream of messages to a page function in the order they were sent.
// Only the interface modules of this folder touch the bridge object; they are loaded on first use.

export interface ShellInternals {
  invoke(command: string, args?: Record<string, unknown> | null, options?: unknown): Promise<unknown>
  transformCallback(callback: (data: unknown) => void, once?: boolean): number
  runCallback(id: number, data: unknown): void
  unregisterCallback(id: number): void
  metadata: { currentWindow: { label: string } }
}

type ShellWindow = { __DESKAPP_INTERNALS__?: ShellInternals }

export function shellInternals(win: ShellWindow | undefined = globalThis as ShellWindow): ShellInternals {
  const internals = win?.__DESKAPP_INTERNALS__
  if (!internals) throw new Error('the desktop shell bridge is not available')
  return internals
}

/** Calls a shell command ("facility.operation"); rejects with the shell's error text. */
export async function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return (await shellInternals().invoke(command, args)) as T
}

type ChannelRecord<T> = { index: number; message?: T; end?: boolean }

/**
 * A page function receiving a stream of messages from one call. Sent as "__CHANNEL__:" + id; the
 * shell numbers its records, and early arrivals wait here until every earlier one was delivered.
 * After the end record (and everything before it) the registration is removed.
 */
export class Channel<T> {
  readonly id: number
  onmessage: (message: T) => void
  #next = 0
  #early = new Map<number, T>()
  #end: number | null = null
  #internals: ShellInternals

  constructor(onmessage: (message: T) => void = () => {}, internals: ShellInternals = shellInternals()) {
    this.onmessage = onmessage
    this.#internals = internals
    this.id = internals.transformCallback((data) => this.#receive(data as ChannelRecord<T>))
  }

  #receive(record: ChannelRecord<T>): void {
    if (!record || typeof record.index !== 'number' || record.index < this.#next) return
    if (this.#end !== null && record.index >= this.#end) return
    if (record.end) {
      // Messages already held beyond the end could never be delivered in order.
      if ([...this.#early.keys()].some((index) => index > record.index)) return
      this.#end = record.index
    } else if ('message' in record) {
      if (this.#early.has(record.index)) return
      this.#early.set(record.index, record.message as T)
    } else {
      return
    }
    while (this.#early.has(this.#next)) {
      const message = this.#early.get(this.#next) as T
      this.#early.delete(this.#next)
      this.#next++
      this.onmessage(message)
    }
    if (this.#end !== null && this.#next === this.#end) this.#internals.unregisterCallback(this.id)
  }

  toJSON(): string {
    return `__CHANNEL__:${this.id}`
  }
}
