import vue from '@vitejs/plugin-vue'
import { fileURLToPath } from 'node:url'
import { defineConfig } from 'vitest/config'
import { pageShells } from './build/pageShells'
import { readSettings } from './build/settings'
import { textFontSubset } from './build/fontSubset'
import { emptyWidgetStyleTexts, widgetStyles } from './build/widgetStyles'

const root = fileURLToPath(new URL('.', import.meta.url))

export default defineConfig({
  root,
  base: '/',
  publicDir: fileURLToPath(new URL('../assets', import.meta.url)),
  plugins: [vue(), pageShells(readSettings()), widgetStyles(), emptyWidgetStyleTexts(), textFontSubset()],
  resolve: {
    alias: { '@': root },
  },
  build: {
    outDir: fileURLToPath(new URL('../build/client', import.meta.url)),
    emptyOutDir: true,
    assetsDir: '_webapp',
    // The shell serves every file itself and needs no inlined data URLs.
    assetsInlineLimit: 0,
    rollupOptions: {
      output: {
        entryFileNames: '_webapp/[hash].js',
        chunkFileNames: '_webapp/[hash].js',
        assetFileNames: '_webapp/[name].[hash][extname]',
        // Modules of a few hundred bytes shared by some pages would each be one more request on
        // the way to those pages; they go into a chunk that is loaded with them anyway, never into
        // the entry (its size stays the same).
        experimentalMinChunkSize: 1000,
      },
    },
  },
  test: {
    environment: 'happy-dom',
    // Tests never fetch the page's style sheets or scripts (the icon font, the analytics tag).
    environmentOptions: { happyDOM: { settings: { disableCSSFileLoading: true, disableJavaScriptFileLoading: true, handleDisabledFileLoadingAsSuccess: true } } },
    include: ['**/*.test.ts'],
    // Tests that mount the whole client import most of it on their first mount; on a busy machine
    // that alone can pass the default five seconds.
    testTimeout: 15_000,
    exclude: ['node_modules/**'],
  },
})
