// A link a player adds to a comment: an address without a scheme gets "https://", only web
// addresses are accepted, and the title is required and short.
import { webAddress } from '@/core/links'

export const LINK_TITLE_MAX = 255

export type LinkCheck =
  | { ok: true; url: string; title: string }
  | { ok: false; reason: 'empty' | 'invalid' | 'no-title' | 'title-too-long' }

const HAS_SCHEME = /^[a-z][a-z0-9+.-]*:\/\//i

export function normaliseLinkAddress(raw: string): string {
  const trimmed = raw.trim()
  if (trimmed === '' || HAS_SCHEME.test(trimmed)) return trimmed
  return `https://${trimmed.replace(/^\/+/, '')}`
}

export function checkLink(rawUrl: string, rawTitle: string): LinkCheck {
  const url = normaliseLinkAddress(rawUrl)
  if (url === '') return { ok: false, reason: 'empty' }
  const href = webAddress(url)
  if (!href) return { ok: false, reason: 'invalid' }
  const title = rawTitle.trim()
  if (title === '') return { ok: false, reason: 'no-title' }
  if (title.length > LINK_TITLE_MAX) return { ok: false, reason: 'title-too-long' }
  return { ok: true, url, title }
}

/** The title when there is one, else the host without "www." and the path unless it is "/". */
export function linkLabel(url: string | null | undefined, title?: string | null): string {
  const named = title?.trim()
  if (named) return named
  const raw = url ?? ''
  try {
    const parsed = new URL(raw)
    const host = parsed.host.replace(/^www\./i, '')
    return parsed.pathname && parsed.pathname !== '/' ? host + parsed.pathname : host
  } catch {
    return raw
  }
}
