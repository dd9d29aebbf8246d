// The sister projects that have wait lists, by slug. The landing page's showcase names the same
// slugs in its content file; the admin area's summary lists what is stored under them.
export const ECOSYSTEM_PROJECT_SLUGS = ['arena', 'guides', 'market', 'clips', 'teams', 'tourneys', 'radio', 'wiki', 'lab'] as const

export type EcosystemProjectSlug = (typeof ECOSYSTEM_PROJECT_SLUGS)[number]
