// Installed Steam games in the real desktop shell: a made-up Steam folder in the shell's home holds
// one game the demo catalogue knows. Its page offers "Играть", which hands exactly Steam's link for
// that game to the desktop (a desktop entry of the home records it instead of starting Steam); a
// game that is not installed offers nothing.
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import path from 'node:path'
import { describe, expect, it } from 'vitest'
import { useDesktopPage } from '../support/desktopPage.js'
import { API_PORT } from '../support/service.js'

interface PublicGame {
  id: number
  title: string
  platforms?: { platform: string; game_id_on_platform: string }[]
}

const found: { installed?: PublicGame & { appId: string }; other?: PublicGame; launches?: string } = {}

/** The first demo games with a Steam variant: the first is installed, the second is not. */
async function steamGames(): Promise<[PublicGame & { appId: string }, PublicGame]> {
  const games: (PublicGame & { appId: string })[] = []
  for (let id = 1; games.length < 2 && id < 200; id++) {
    const res = await fetch(`http://127.0.0.1:${API_PORT}/api/game/public/${id}`)
    if (!res.ok) continue
    const game = (await res.json()) as PublicGame
    const steam = game.platforms?.find((p) => p.platform === 'Steam')
    if (steam && /^\d+$/.test(steam.game_id_on_platform)) games.push({ ...game, appId: steam.game_id_on_platform })
  }
  if (games.length < 2) throw new Error('the demo catalogue has no two games with a Steam variant')
  return [games[0], games[1]]
}

const desk = useDesktopPage({
  async prepareHome(home) {
    const [installed, other] = await steamGames()
    Object.assign(found, { installed, other, launches: path.join(home, 'steam-launches.txt') })
    const apps = path.join(home, '.local', 'share', 'Steam', 'steamapps')
    mkdirSync(apps, { recursive: true })
    writeFileSync(
      path.join(apps, `appmanifest_${installed.appId}.acf`),
      `"AppState"\n{\n\t"appid"\t\t"${installed.appId}"\n\t"name"\t\t"${installed.title}"\n\t"StateFlags"\t\t"4"\n}\n`,
    )
    // Steam's links go to a recorder instead of Steam.
    const recorder = path.join(home, 'record-steam')
    writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${found.launches}'\n`)
    chmodSync(recorder, 0o755)
    mkdirSync(path.join(home, 'data', 'applications'), { recursive: true })
    writeFileSync(
      path.join(home, 'data', 'applications', 'test-steam.desktop'),
      `[Desktop Entry]\nType=Application\nName=Test Steam\nExec=${recorder} %u\nMimeType=x-scheme-handler/steam;\n`,
    )
    mkdirSync(path.join(home, 'config'), { recursive: true })
    writeFileSync(path.join(home, 'config', 'mimeapps.list'), '[Default Applications]\nx-scheme-handler/steam=test-steam.desktop\n')
  },
})

describe('installed Steam games in the desktop shell', () => {
  it('offers "Играть" on an installed game, which hands Steam exactly its link', async () => {
    const game = found.installed!
    await desk.open(`/games/${game.id}`, '[data-testid="steam-play"]')
    const button = await desk.shell.find('[data-testid="steam-play"]')
    expect((await desk.shell.text(button)).trim()).toBe('Играть')
    await desk.shoot('shell-steam-play')

    await desk.shell.click(button)
    await expect.poll(() => (existsSync(found.launches!) ? readFileSync(found.launches!, 'utf8') : ''), { timeout: 15_000 }).toBe(
      `steam://rungameid/${game.appId}\n`,
    )
    await desk.shell.find('.p-toast-message-success')
  })

  it('offers nothing on a game that is not installed', async () => {
    const game = found.other!
    await desk.open(`/games/${game.id}`, '[data-testid="game-title"]')
    // The installed list is there (the page of the other game showed the button); this one has none.
    await new Promise((r) => setTimeout(r, 1000))
    expect(await desk.run<number>(`return document.querySelectorAll('[data-testid="steam-play"]').length`)).toBe(0)
  })
})
