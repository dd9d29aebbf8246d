// What other areas use from the games area: the game page frame and the game record's types, so
// a section brought by another area sits in the same frame and loads the game the same way.
export { default as GameLayout } from './frame/GameLayout.vue'
export { useGamePage, type GamePage, type GamePageCalls } from './frame/useGamePage'
export { sectionByRoute, sectionTitle, GAME_SECTIONS } from './frame/sections'
export { fetchPublicGame, fetchAchievementStats } from './api/gameApi'
export { takePrefetchedGame } from './frame/gamePrefetch'
export type { AchievementStats, GameRecord, GameUserData } from './model/types'
