import { onBeforeUnmount, ref, watch, type Ref } from 'vue'
import { useAccountApi } from '../api/useAccountApi'
import { accountEndpoints } from '../api/endpoints'
import { useUserStore, type UserRecord } from '../stores/user'
import { DARK_THEME_CLASS } from './theme'

/**
 * The dark theme switch. It follows the user record (so a reload shows what was saved), and only
 * a change made by the user is saved: the start of the client never writes the setting.
 */
export function useThemeSwitch(userData: Ref<UserRecord | null>, body: HTMLElement = document.body) {
  const dark = ref(false)
  const saving = ref(false)

  watch(
    () => userData.value?.nightmode,
    (nightmode) => {
      dark.value = nightmode === true
    },
    { immediate: true },
  )

  // The root element carries the class too: the widget set resolves its component colours from
  // variables declared on the root, which would otherwise stay light under a dark body.
  const root = body.ownerDocument.documentElement
  watch(
    dark,
    (on) => {
      body.classList.toggle(DARK_THEME_CLASS, on)
      root.classList.toggle(DARK_THEME_CLASS, on)
    },
    { immediate: true },
  )
  onBeforeUnmount(() => {
    body.classList.remove(DARK_THEME_CLASS)
    root.classList.remove(DARK_THEME_CLASS)
  })

  async function setByUser(value: boolean): Promise<void> {
    if (saving.value || value === dark.value) return
    const previous = dark.value
    dark.value = value
    saving.value = true
    try {
      const { data, error } = await useAccountApi<UserRecord>(accountEndpoints.user, 'PATCH', { nightmode: value })
      if (error.value) {
        console.error('Failed to save the dark theme', error.value)
        dark.value = previous
        return
      }
      const saved = { ...(userData.value ?? {}), ...(data.value ?? {}), nightmode: value }
      if (userData.value) userData.value = saved
      useUserStore().setUser(saved)
    } finally {
      saving.value = false
    }
  }

  return { dark, saving, setByUser }
}
