// Places in the layout that other parts of the client fill. Each holds the loader of the component
// that goes there; an empty place shows nothing.
import type { Component } from 'vue'
import { headerSearch } from '../areas/registry'

type Loader = () => Promise<Component | { default: Component }>

export const layoutSlots: { globalSearch: Loader | null; updateBanner: Loader | null } = {
  // The search box in the navigation bar's header, from the area that offers one.
  globalSearch: headerSearch(),
  // The desktop update banner above every page.
  updateBanner: () => import('../updater/DesktopUpdaterBanner.vue'),
}
