// Loading ahead the code of the pages players open most (the areas' `warm` lists). It waits for a
// signed-in session, since the sign-in page has no use for it, and then takes one page at a time
// whenever the client has been quiet for a moment, so it never competes with what the player is
// waiting for.
import { watch } from 'vue'
import { whenQuiet } from '../async/busy'
import type { PageLoader } from './area'
import { pagesToWarm } from './registry'

/** Loads each page in turn, each once the client is quiet; stops at the first failure. */
export async function loadAhead(loaders: readonly PageLoader[], quiet: () => Promise<void> = whenQuiet): Promise<void> {
  for (const load of loaders) {
    await quiet()
    try {
      await load()
    } catch (error) {
      // Offline or a build that changed meanwhile: each page still loads when it is opened, and
      // reports its own failure then.
      console.warn('Не удалось загрузить страницы заранее', error)
      return
    }
  }
}

/** Starts loading ahead once, the first time `signedIn` is true; resolves when it has finished. */
export async function warmPagesWhenSignedIn(
  signedIn: () => boolean,
  loaders: readonly PageLoader[] = pagesToWarm(),
  quiet?: () => Promise<void>,
): Promise<void> {
  if (!signedIn()) {
    await new Promise<void>((resolve) => {
      const stop = watch(signedIn, (now) => {
        if (!now) return
        stop()
        resolve()
      })
    })
  }
  await loadAhead(loaders, quiet)
}
