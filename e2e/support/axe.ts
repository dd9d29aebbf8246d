// axe-core inside the page under test: its source is evaluated through the driver (so the page's
// own script policy does not matter), then it checks the document as it stands.
import { createRequire } from 'node:module'
import { readFileSync } from 'node:fs'
import type { Page } from 'playwright-core'
import { expect } from 'vitest'

const require = createRequire(import.meta.url)
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8')

export interface Violation {
  id: string
  impact: string | null
  help: string
  /** CSS paths of the offending elements with a short excerpt of each. */
  nodes: string[]
}

/** The violations of the given impacts ("serious" and "critical" unless told otherwise). */
export async function axeViolations(page: Page, impacts: readonly string[] = ['serious', 'critical']): Promise<Violation[]> {
  const loaded = await page.evaluate(() => typeof (window as { axe?: unknown }).axe === 'object')
  if (!loaded) await page.evaluate(axeSource)
  const found = await page.evaluate(async () => {
    const axe = (window as unknown as { axe: { run: (ctx: unknown, opts: unknown) => Promise<any> } }).axe
    const result = await axe.run(document, { resultTypes: ['violations'] })
    return (result.violations as any[]).map((v) => ({
      id: v.id as string,
      impact: (v.impact ?? null) as string | null,
      help: v.help as string,
      nodes: (v.nodes as any[]).map((n) => `${(n.target as string[]).join(' ')} ${String(n.html).slice(0, 120)}`),
    }))
  })
  return found.filter((v) => v.impact !== null && impacts.includes(v.impact))
}

/**
 * Waits until no finite animation or transition runs, including ones that start as others end
 * (a Vue "out-in" swap starts the entering part only after the leaving one). Colours are judged
 * at rest; endless ones (spinners, shimmering placeholders) are left alone.
 */
export async function animationsDone(page: Page): Promise<void> {
  await page.evaluate(async () => {
    const running = () =>
      document.getAnimations().filter((a) => a.playState === 'running' && a.effect?.getTiming().iterations !== Infinity)
    const frames = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))
    for (let round = 0; round < 20; round++) {
      const now = running()
      if (now.length) await Promise.all(now.map((a) => a.finished.catch(() => undefined)))
      await frames()
      if (!running().length) return
    }
  })
}

/**
 * Looks at one page as a person would once its content (`ready`) is there: the content is in sight
 * on this screen, a picture of it is saved, and its serious accessibility faults come back as lines
 * naming the page.
 */
export async function lookAtPage(page: Page, name: string, ready: string, picture: string, fullPage = false): Promise<string[]> {
  const content = page.locator(ready).first()
  await content.waitFor()
  await page.waitForLoadState('networkidle')
  await animationsDone(page)
  const box = (await content.boundingBox())!
  expect(box.x, name).toBeLessThan(page.viewportSize()!.width)
  await page.screenshot({ path: picture, fullPage })
  return (await axeViolations(page)).map((v) => `${name}: ${v.id} (${v.impact}) ${v.nodes.slice(0, 2).join(' | ')}`)
}
