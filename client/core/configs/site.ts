import { readSiteConfig } from './runtimeConfig'

/** Head entries every page shell carries before a page sets its own. */
export const PAGE_SHELL_HEAD = {
  title: 'Вантор',
  viewport: 'width=device-width, initial-scale=1',
  appleMobileWebAppTitle: 'Вантор Вэб',
  themeColor: '#ffffff',
  ogType: 'website',
  robots: 'index, follow, max-image-preview:large, max-snippet:-1, max-video-preview:-1',
} as const

export const TITLE_TEMPLATE = '{title} | {site}'

/** The document title for a page title: "{title} | Вантор"; a page without a title of its own shows the site name. */
export function formatPageTitle(title: string | null | undefined, siteName: string = readSiteConfig().name): string {
  const own = (title ?? '').trim()
  if (own === '' || own === siteName) return siteName
  return TITLE_TEMPLATE.replace('{title}', own).replace('{site}', siteName)
}
