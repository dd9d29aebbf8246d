// The library's filter panel on narrow screens, opened and closed from the page and from the
// mobile bottom bar of the layout; both share this flag.
export { filtersVisible, toggleFilters } from '@/core/layout/libraryFilters'
