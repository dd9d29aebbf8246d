import { getApiUrl } from './roots'

export const NO_IMAGE = '/img/no_image.png'

/** Turns an image path of the service into a displayable address; plain-http addresses are upgraded. */
export function buildImageUrl(path: unknown, fallback: string | null = NO_IMAGE): string | null {
  if (typeof path !== 'string' || path === '') return fallback
  if (path.startsWith('http://')) return `https://${path.slice('http://'.length)}`
  if (path.startsWith('https://')) return path
  const server = getApiUrl()
  return path.startsWith('/') ? `${server}${path}` : `${server}/${path}`
}

/**
 * Avatars on the social pages: the service hands them out with a "media/" prefix that its media
 * root already contains, and absolute addresses are kept as they are.
 */
export function buildAvatarUrl(path: unknown): string | null {
  if (typeof path !== 'string' || path === '') return null
  if (path.startsWith('http://') || path.startsWith('https://')) return path
  let rest = path.startsWith('/') ? path.slice(1) : path
  if (rest.startsWith('media/')) rest = rest.slice('media/'.length)
  return `${getApiUrl()}/${rest}`
}
