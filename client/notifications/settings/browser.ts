// The browser's name for device registration: a platform label and a short description.

export function browserLabel(userAgent: string): string {
  if (/iPad|iPhone|iPod/.test(userAgent)) return 'ios-pwa'
  if (userAgent.includes('Android')) return 'android-browser'
  if (userAgent.includes('Windows')) return 'windows-browser'
  if (userAgent.includes('Mac')) return 'macos-browser'
  if (userAgent.includes('Linux')) return 'linux-browser'
  return 'browser'
}

export function browserDescription(userAgent: string): string {
  const name = userAgent.includes('Edg/')
    ? 'Edge'
    : userAgent.includes('Chrome/')
      ? 'Chrome'
      : userAgent.includes('Firefox/')
        ? 'Firefox'
        : userAgent.includes('Safari/')
          ? 'Safari'
          : 'Browser'
  return `${name} on ${browserLabel(userAgent).replace('-browser', '').replace('-pwa', '')}`
}

/** A base64url text (the push key) as bytes; the missing "=" padding is added first. */
export function base64UrlBytes(text: string): Uint8Array<ArrayBuffer> {
  const padded = text + '='.repeat((4 - (text.length % 4)) % 4)
  const raw = atob(padded.replace(/-/g, '+').replace(/_/g, '/'))
  const bytes = new Uint8Array(new ArrayBuffer(raw.length))
  for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i)
  return bytes
}
