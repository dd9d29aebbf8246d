import { onBeforeUnmount, toValue, watch, type MaybeRefOrGetter } from 'vue'

/** The page's meta description while it is shown; the previous one comes back when it is left. */
export function useMetaDescription(description: MaybeRefOrGetter<string>): void {
  let tag = document.head.querySelector<HTMLMetaElement>('meta[name="description"]')
  const created = !tag
  const previous = tag?.content ?? ''
  if (!tag) {
    tag = document.createElement('meta')
    tag.name = 'description'
    document.head.appendChild(tag)
  }
  const meta = tag
  watch(
    () => toValue(description),
    (text) => (meta.content = text),
    { immediate: true },
  )
  onBeforeUnmount(() => {
    if (created) meta.remove()
    else meta.content = previous
  })
}
