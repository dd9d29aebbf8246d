import { onBeforeUnmount, onMounted, toValue, watch, type MaybeRefOrGetter } from 'vue'
import { formatPageTitle } from '../configs'

export interface PageHead {
  title: MaybeRefOrGetter<string | null | undefined>
  /** A robots directive for this page only, e.g. "noindex, nofollow". */
  robots?: string
}

/** Sets a meta tag and returns how to put back what was there before. */
function setMeta(name: string, content: string): () => void {
  const existing = document.head.querySelector<HTMLMetaElement>(`meta[name="${name}"]`)
  if (existing) {
    const previous = existing.content
    existing.content = content
    return () => {
      existing.content = previous
    }
  }
  const tag = document.createElement('meta')
  tag.name = name
  tag.content = content
  document.head.appendChild(tag)
  return () => tag.remove()
}

/** Sets the document title through the site's title template while the page is shown. */
export function usePageHead(head: PageHead): void {
  watch(
    () => toValue(head.title),
    (title) => {
      document.title = formatPageTitle(title)
    },
    { immediate: true },
  )
  const robots = head.robots
  if (robots) {
    let restore: (() => void) | undefined
    onMounted(() => {
      restore = setMeta('robots', robots)
    })
    onBeforeUnmount(() => restore?.())
  }
}
