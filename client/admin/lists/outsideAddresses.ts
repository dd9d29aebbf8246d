// Where staff look a game up outside the service.

/** The public Steam database's page of an app id. */
export function steamDatabaseUrl(appId: string | number): string {
  return `https://steamdb.info/app/${encodeURIComponent(String(appId))}/`
}

/** The game database's own search for an id bound to a game. */
export function igdbUrl(igdbId: string | number): string {
  return `https://www.igdb.com/search?type=1&q=${encodeURIComponent(String(igdbId))}`
}

/** A web search for a PlayStation product id. */
export function webSearchUrl(text: string): string {
  return `https://duckduckgo.com/?q=${encodeURIComponent(text)}`
}
