import { vi } from 'vitest'

/** An IntersectionObserver the test moves by hand: `reach()` tells every observer its target is in reach. */
export function fakeIntersections() {
  const observers = new Set<FakeObserver>()
  class FakeObserver {
    targets = new Set<Element>()
    constructor(private readonly callback: IntersectionObserverCallback) {
      observers.add(this)
    }
    observe(el: Element) {
      this.targets.add(el)
    }
    unobserve(el: Element) {
      this.targets.delete(el)
    }
    disconnect() {
      this.targets.clear()
      observers.delete(this)
    }
    takeRecords() {
      return []
    }
    fire(isIntersecting: boolean) {
      const records = [...this.targets].map((target) => ({ target, isIntersecting }) as IntersectionObserverEntry)
      if (records.length) this.callback(records, this as unknown as IntersectionObserver)
    }
  }
  vi.stubGlobal('IntersectionObserver', FakeObserver)
  return {
    reach: () => observers.forEach((o) => o.fire(true)),
    leave: () => observers.forEach((o) => o.fire(false)),
  }
}
