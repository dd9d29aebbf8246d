// What the layout adds to the document head: the icon font and, when a counter number is set,
// the web-analytics tag. Both are added once however often the layout mounts.

export const ICON_FONT_HREF = '/fontawesome/css/icons.css'
export const METRICA_TAG_SRC = 'https://mc.yandex.ru/metrika/tag.js'

export function addIconFont(doc: Document = document): void {
  if (doc.head.querySelector(`link[rel="stylesheet"][href="${ICON_FONT_HREF}"]`)) return
  const link = doc.createElement('link')
  link.rel = 'stylesheet'
  link.href = ICON_FONT_HREF
  doc.head.appendChild(link)
}

type Ym = ((...args: unknown[]) => void) & { a?: unknown[][]; l?: number }

/**
 * Loads the analytics tag and starts one counter. Nothing is loaded without a counter number, and
 * only digits are taken as one, so a setting can never smuggle script text into the page.
 */
export function addMetrica(counterId: string, win: Window & { ym?: Ym } = window): boolean {
  const id = counterId.trim()
  if (!/^\d+$/.test(id)) return false
  const doc = win.document
  if (!win.ym) {
    const queue: Ym = (...args: unknown[]) => {
      ;(queue.a ??= []).push(args)
    }
    queue.l = Date.now()
    win.ym = queue
  }
  const present = [...doc.scripts].some((s) => s.src === METRICA_TAG_SRC)
  if (!present) {
    const script = doc.createElement('script')
    script.async = true
    script.src = METRICA_TAG_SRC
    doc.head.appendChild(script)
  }
  win.ym(Number(id), 'init', { clickmap: true, trackLinks: true, accurateTrackBounce: true, webvisor: true })
  return true
}
