// What other areas may use from the social area: the friends store with the relationship status
// and its actions (the public gamer page offers them), and the player picture with its level.
export { FRIENDS_TEXTS, useFriendsStore, type FriendsActionResult, type FriendEntry, type FriendRequest } from './stores/friends'
export type { BlockedUser, RelationshipStatus, SocialId } from './friends/records'
export { normalizeBlockedUser, sameId } from './friends/records'
export { THREAD_TEXTS, type OpenThreadOptions } from './friends/openDirectThread'
export { default as PlayerAvatar } from './friends/components/PlayerAvatar.vue'
