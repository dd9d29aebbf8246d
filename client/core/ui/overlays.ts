// The layout's pop-ups (short notices and confirmations) are drawn by widgets that every page
// would otherwise load, build and keep, although most pages never show one: in the desktop window
// they held a few megabytes from the first screen on. Each host is drawn from the first time a
// page needs it, and a request waits until a host is there to receive it, since the widget set
// hands requests to whichever host is mounted and drops them when there is none.
import { onBeforeUnmount, onMounted, reactive } from 'vue'

export type OverlayKind = 'toast' | 'confirm'

const wanted = reactive<Record<OverlayKind, boolean>>({ toast: false, confirm: false })
const mounted: Record<OverlayKind, number> = { toast: 0, confirm: 0 }
const waiting: Record<OverlayKind, Array<() => void>> = { toast: [], confirm: [] }

/** Whether the layout should draw the host of `kind`: from the first request on. */
export function isOverlayWanted(kind: OverlayKind): boolean {
  return wanted[kind]
}

/** Resolves once a host of `kind` is mounted, asking the layout to draw one if none is. */
export function whenOverlayReady(kind: OverlayKind): Promise<void> {
  wanted[kind] = true
  if (mounted[kind] > 0) return Promise.resolve()
  return new Promise((resolve) => waiting[kind].push(resolve))
}

/** Called by a host component: requests go through while it is mounted. */
export function useOverlayHost(kind: OverlayKind): void {
  onMounted(() => {
    mounted[kind] += 1
    for (const release of waiting[kind].splice(0)) release()
  })
  onBeforeUnmount(() => {
    mounted[kind] -= 1
  })
}
