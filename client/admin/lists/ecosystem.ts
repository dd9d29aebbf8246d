// The wait lists' summary record and the filters of the audience choice.

export interface ProjectSummary {
  project_slug: string
  total: number
  users: number
  anon: number
}

export type Audience = 'all' | 'users' | 'anon'

/** "Все" clears both switches; each other choice sets its own and clears the other. */
export function audienceFilters(audience: Audience): { only_users: string; only_anon: string } {
  return { only_users: audience === 'users' ? 'true' : '', only_anon: audience === 'anon' ? 'true' : '' }
}

/** An anonymous entry: the start of its cookie id. */
export function cookieLabel(cookieId: unknown): string {
  return `cookie: ${String(cookieId ?? '').slice(0, 12)}…`
}
