import { ref } from 'vue'

// The library's filter panel on narrow screens: the page and the mobile bottom bar's button (which
// the library area puts there) both open and close it, so the flag lives outside the page.
export const filtersVisible = ref(false)

export function toggleFilters(): void {
  filtersVisible.value = !filtersVisible.value
  console.log('Library filters toggled:', filtersVisible.value)
}
