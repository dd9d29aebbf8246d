// The paged answer every admin list gives: `page` and `page_size` from the query, the rows of that
// page as `results` and the number of rows over all pages as `count`.
import { positiveInt } from '../http/schemas.js'

export const MAX_PAGE_SIZE = 200
const DEFAULT_PAGE_SIZE = 50
// Deeper pages than this would only make SQLite skip rows for nothing.
const MAX_PAGE = 1_000_000

/** Query fields every admin list reads; `_` is the client's cache-buster and is ignored. */
export const listQuery = {
  page: positiveInt,
  page_size: positiveInt,
  search: { type: 'string', maxLength: 200 },
  _: { type: 'string', maxLength: 20 },
} as const

/** A yes/no filter as the admin lists send it; empty (or absent) leaves the list unfiltered. */
export const switchFilter = { type: 'string', enum: ['true', 'false', ''] } as const

export interface ListQuery {
  page?: number
  page_size?: number
  search?: string
}

export interface Page {
  limit: number
  offset: number
}

export function pageOf(query: ListQuery): Page {
  const limit = Math.min(query.page_size ?? DEFAULT_PAGE_SIZE, MAX_PAGE_SIZE)
  const page = Math.min(query.page ?? 1, MAX_PAGE)
  return { limit, offset: (page - 1) * limit }
}

/** The search text folded as the search keys are, or null when there is nothing to look for. */
export function searchTerm(query: ListQuery): string | null {
  const term = query.search?.trim().toLowerCase() ?? ''
  return term === '' ? null : term
}

/** A LIKE pattern that finds `term` anywhere, with the pattern's own characters escaped by "\\". */
export function containsPattern(term: string): string {
  return `%${term.replace(/[\\%_]/g, (c) => `\\${c}`)}%`
}

export interface ListAnswer<T> {
  results: T[]
  count: number
}
