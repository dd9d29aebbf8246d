import { computed, reactive, ref, type InjectionKey } from 'vue'
import { isMobileUserAgent } from './configs'

export interface DeviceInfo {
  /** A phone or tablet, by the browser's identity. */
  readonly isMobile: boolean
  /**
   * The phone layout (bottom bar, slide-in menu): on such devices, and in any window too narrow
   * for the navigation bar beside a page, which a desktop window or a browser can be resized to.
   */
  readonly mobileLayout: boolean
}

export const DEVICE_KEY: InjectionKey<DeviceInfo> = Symbol('device')

/** At this width and below the 296 px bar leaves a page too little room: the phone layout takes over. */
export const MOBILE_LAYOUT_QUERY = '(max-width: 900px)'

export function detectDevice(
  userAgent: string = globalThis.navigator?.userAgent ?? '',
  win: Pick<Window, 'matchMedia'> | undefined = globalThis.window,
): DeviceInfo {
  const isMobile = isMobileUserAgent(userAgent)
  // The device lives as long as the client: its listener is never removed.
  const list = win?.matchMedia?.(MOBILE_LAYOUT_QUERY)
  const narrow = ref(list?.matches ?? false)
  list?.addEventListener('change', (event) => (narrow.value = event.matches))
  return reactive({ isMobile, mobileLayout: computed(() => isMobile || narrow.value) })
}
