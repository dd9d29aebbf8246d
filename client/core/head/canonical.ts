import type { Router } from 'vue-router'
import { readSiteConfig } from '../configs'

/** Keeps <link rel="canonical"> on the public site's address of the current page. */
export function installCanonicalLink(router: Router): void {
  const site = readSiteConfig().url.replace(/\/$/, '')
  if (!site) return
  router.afterEach((to) => {
    let link = document.head.querySelector<HTMLLinkElement>('link[rel="canonical"]')
    if (!link) {
      link = document.createElement('link')
      link.rel = 'canonical'
      document.head.appendChild(link)
    }
    link.href = `${site}${to.path}`
  })
}
