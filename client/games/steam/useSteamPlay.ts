// Whether a game page offers "Играть": the game has a Steam variant whose app id is installed on
// this computer (only ever in the desktop shell, where the list is read).
import { computed, toValue, type ComputedRef, type MaybeRefOrGetter } from 'vue'
import type { GameRecord } from '../model/types'
import { useInstalledSteamApps } from './installedSteamApps'
import { steamAppIdOf } from './steamVariant'

/** The installed Steam app id of the game, or null when there is nothing to play. */
export function useSteamPlay(game: MaybeRefOrGetter<GameRecord | null | undefined>): ComputedRef<string | null> {
  const installed = useInstalledSteamApps()
  return computed(() => {
    const appId = steamAppIdOf(toValue(game))
    return appId !== null && installed.value.has(appId) ? appId : null
  })
}
