// Image paths of generated pictures, relative to the service base URL.
export const coverPath = (gameId: number) => `/media/covers/${gameId}.svg`
export const heroPath = (gameId: number) => `/media/heroes/${gameId}.svg`
export const achievementIconPath = (achievementId: number) => `/media/achievements/${achievementId}.png`
export const avatarPath = (userId: number) => `/media/avatars/${userId}.svg`
