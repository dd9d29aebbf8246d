// A WebSocket the test opens, closes and talks through by hand; every one made is kept in `made`.
export class FakeSocket {
  static made: FakeSocket[] = []
  static last(): FakeSocket {
    return FakeSocket.made[FakeSocket.made.length - 1]
  }
  onopen: ((e: Event) => void) | null = null
  onmessage: ((e: MessageEvent) => void) | null = null
  onerror: ((e: Event) => void) | null = null
  onclose: ((e: CloseEvent) => void) | null = null
  sent: string[] = []
  closedWith: [number | undefined, string | undefined] | null = null
  constructor(readonly url: string) {
    FakeSocket.made.push(this)
  }
  open() {
    this.onopen?.(new Event('open'))
  }
  receive(data: string) {
    this.onmessage?.(new MessageEvent('message', { data }))
  }
  /** The network or the service ends the connection with this code. */
  drop(code = 1006) {
    this.onclose?.({ code, reason: '' } as CloseEvent)
  }
  send(data: string) {
    this.sent.push(data)
  }
  close(code?: number, reason?: string) {
    this.closedWith = [code, reason]
  }
}
