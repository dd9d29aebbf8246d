import { onBeforeUnmount, toValue, watch, type MaybeRefOrGetter } from 'vue'
import { formatPageTitle } from '../configs'

export interface PageHead {
  title: MaybeRefOrGetter<string | null | undefined>
  /** The page's meta description while it is shown. */
  description?: MaybeRefOrGetter<string>
  /** A robots directive for this page only, e.g. "noindex, nofollow". */
  robots?: string
}

/**
 * Keeps a meta tag on the given content while the calling page is shown; when the page is left
 * the tag gets back what it held before (or goes, if the page added it).
 */
export function useMetaTag(name: string, content: MaybeRefOrGetter<string>): void {
  let tag = document.head.querySelector<HTMLMetaElement>(`meta[name="${name}"]`)
  const created = !tag
  const previous = tag?.content ?? ''
  if (!tag) {
    tag = document.createElement('meta')
    tag.name = name
    document.head.appendChild(tag)
  }
  const meta = tag
  watch(
    () => toValue(content),
    (text) => (meta.content = text),
    { immediate: true },
  )
  onBeforeUnmount(() => {
    if (created) meta.remove()
    else meta.content = previous
  })
}

/** Sets the document title through the site's title template (and the page's meta tags) while the page is shown. */
export function usePageHead(head: PageHead): void {
  watch(
    () => toValue(head.title),
    (title) => {
      document.title = formatPageTitle(title)
    },
    { immediate: true },
  )
  if (head.description !== undefined) useMetaTag('description', head.description)
  if (head.robots) useMetaTag('robots', head.robots)
}
