// Vite plugin that turns the single built index.html into the client's page-shell layout:
// the runtime and site configuration as inline scripts, one shell per static route, the fallback
// shells, the build manifest, and the icon font (its stylesheet cut down to the icons the client
// names, see iconStyles.ts).
import { randomUUID } from 'node:crypto'
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import { createRequire } from 'node:module'
import { dirname, join } from 'node:path'
import type { Plugin, ResolvedConfig } from 'vite'
import { ICON_FONT_HREF } from '../core/layout/headAssets'
import { staticPagePaths } from '../core/router/routePaths'
import { subsetWoff2 } from './fontSubset'
import { iconStylesheet, usedIconClasses } from './iconStyles'
import { clientSourceFiles } from './sources'
import type { ClientSettings } from './settings'

/** Inline scripts are placed inside <script> tags: make sure no value can close the tag. */
export function scriptSafeJson(value: unknown): string {
  return JSON.stringify(value)
    .replace(/</g, '\\u003c')
    .replace(/>/g, '\\u003e')
    .replace(/\u2028/g, '\\u2028')
    .replace(/\u2029/g, '\\u2029')
}

export function runtimeConfig(settings: ClientSettings) {
  return {
    public: {
      apiBase: settings.apiBase,
      cdnUrl: settings.cdnUrl,
      fakeUrl: settings.fakeUrl,
      frontUrl: settings.frontUrl,
      infoUrl: settings.infoUrl,
      ssoProfileUrl: settings.ssoProfileUrl,
      vapidPublicKey: settings.vapidPublicKey,
      persistedState: { storage: settings.persistedStorage, debug: settings.persistedDebug, cookieOptions: {} },
      metricaId: settings.metricaId,
      adBlockId: settings.adBlockId,
      supportEmail: settings.supportEmail,
    },
  }
}

export function siteConfig(settings: ClientSettings) {
  return {
    name: 'Вантор',
    description: 'Твой приватный уголок Геймера и публичные сообщества',
    defaultLocale: 'ru',
    env: 'production',
    url: settings.siteUrl,
  }
}

export interface BuildInfo {
  id: string
  timestamp: number
}

export function pageShells(settings: ClientSettings): Plugin {
  const build: BuildInfo = { id: randomUUID(), timestamp: Date.now() }
  let config: ResolvedConfig
  return {
    name: 'vantor-page-shells',
    configResolved(resolved) {
      config = resolved
    },
    transformIndexHtml: {
      order: 'pre',
      handler(html) {
        const inline =
          `<script>window.__VANTOR_CONFIG__=${scriptSafeJson(runtimeConfig(settings))};` +
          `window.__VANTOR_SITE__=${scriptSafeJson(siteConfig(settings))};` +
          `window.__VANTOR_BUILD__=${scriptSafeJson(build)};</script>`
        return html.replace('<!--vantor-config-->', inline)
      },
    },
    async closeBundle() {
      if (config.command !== 'build') return
      const out = config.build.outDir
      const shell = readFileSync(join(out, 'index.html'), 'utf8')
      const write = (path: string, text: string) => {
        mkdirSync(dirname(join(out, path)), { recursive: true })
        writeFileSync(join(out, path), text)
      }
      for (const path of staticPagePaths) write(`${path}/index.html`, shell)
      write('200.html', shell)
      write('404.html', shell)
      write('_webapp/builds/latest.json', JSON.stringify(build))
      write(`_webapp/builds/meta/${build.id}.json`, JSON.stringify({ ...build, prerendered: [] }))

      const require = createRequire(import.meta.url)
      const fontawesome = dirname(require.resolve('@fortawesome/fontawesome-free/package.json'))
      const icons = iconStylesheet(readFileSync(join(fontawesome, 'css/all.min.css'), 'utf8'), usedIconClasses(clientSourceFiles(config.root).map((file) => readFileSync(file, 'utf8'))))
      write(ICON_FONT_HREF, icons.css)
      mkdirSync(join(out, 'fontawesome/webfonts'), { recursive: true })
      await Promise.all(
        icons.fonts.map(async (font) =>
          writeFileSync(join(out, 'fontawesome/webfonts', font), await subsetWoff2(readFileSync(join(fontawesome, 'webfonts', font)), icons.characters)),
        ),
      )
      if (icons.unknown.length) config.logger.warn(`icon classes the icon font does not have: ${icons.unknown.join(', ')}`)
    },
  }
}
