// The public pages: the landing page with its downloads and wait lists, the longer description,
// and the section pages that announce what is coming. None of them needs a session.
import { defineArea, type PageLoader } from '@/core/areas/area'

/** The sections shown through the one hub page; their texts load with it. */
export const HUB_ROUTES = ['news', 'guides', 'players', 'activities', 'communities', 'team-search', 'communication', 'genres-themes'] as const

const hubPage: PageLoader = () => import('./pages/HubSectionPage.vue')

export default defineArea({
  name: 'public',
  pages: {
    welcome: () => import('./pages/WelcomePage.vue'),
    about: () => import('./pages/AboutPage.vue'),
    ...Object.fromEntries(HUB_ROUTES.map((name) => [name, hubPage])),
  },
})
