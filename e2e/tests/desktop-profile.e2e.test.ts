// The profile, the gamer card and a public gamer page in the real desktop shell, signed in as the
// demo player: the service's pictures load in the window, and each page is saved as a picture.
import { describe, expect, it } from 'vitest'
import { useDesktopPage } from '../support/desktopPage.js'

const desk = useDesktopPage()

describe('gamer identity in the desktop shell', () => {
  it('shows the profile, the gamer card and a public page with their pictures', async () => {
    await desk.signInAs('player')

    await desk.open('/user/profile', '.platform-card')
    // The avatars come with the user record, after the page itself.
    await desk.shell.find('.platform-card__avatar')
    expect(await desk.loadedPictures('.platform-card__avatar')).toEqual([true, true])
    await desk.shoot('shell-profile-platforms')

    await desk.open('/user/gamerCard', '#gamer-card-public')
    await desk.shoot('shell-gamer-card')

    await desk.open('/gamers/collector', '.gamer-game__cover')
    await desk.shell.find('.history-card')
    await desk.shoot('shell-gamer-page')
    // Covers load lazily: the first ones are in view.
    const covers = await desk.loadedPictures('.gamer-game__cover')
    expect(covers.length).toBeGreaterThan(0)
    expect(covers[0]).toBe(true)
  })
})
