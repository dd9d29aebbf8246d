import type { InjectionKey } from 'vue'
import { isMobileUserAgent } from './configs'

export interface DeviceInfo {
  isMobile: boolean
}

export const DEVICE_KEY: InjectionKey<DeviceInfo> = Symbol('device')

export function detectDevice(userAgent: string = globalThis.navigator?.userAgent ?? ''): DeviceInfo {
  return { isMobile: isMobileUserAgent(userAgent) }
}
