import { ref } from 'vue'

// The library's filter panel on narrow screens: the mobile bottom bar and the library page both
// open and close it, so the flag lives here, beside the bar.
export const filtersVisible = ref(false)

export function toggleFilters(): void {
  filtersVisible.value = !filtersVisible.value
  console.log('Library filters toggled:', filtersVisible.value)
}

export function useLibraryFilterPanel() {
  return { open: filtersVisible, toggle: toggleFilters }
}
