// The two switches of the lists that hold community tags, as the filters they send when ticked.
export const COMMUNITY_ONLY = { name: 'is_community', value: 'true' } as const
export const UNCONFIRMED_ONLY = { name: 'is_confirmed', value: 'false' } as const
