import { ref } from 'vue'

// The mobile bottom bar toggles the library's filter panel, which the library page shows.
const open = ref(false)

export function useLibraryFilterPanel() {
  return {
    open,
    toggle: () => {
      open.value = !open.value
    },
  }
}
