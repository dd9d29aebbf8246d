// The friends page in the real desktop shell, signed in as the demo player: the requests tab with
// both directions and the friends tab are saved as pictures of the window.
import { describe, expect, it } from 'vitest'
import { useDesktopPage } from '../support/desktopPage.js'

const desk = useDesktopPage()

describe('the friends page in the desktop shell', () => {
  it('shows requests both ways and the friends with their pictures', async () => {
    await desk.signInAs('player')
    await desk.open('/user/friends?tab=requests', '[data-testid="friend-request"]')
    const directions = await desk.run<string[]>(
      `return [...document.querySelectorAll('[data-testid="friend-request"]')].map((r) => r.getAttribute('data-direction'))`,
    )
    expect(directions).toEqual(['incoming', 'incoming', 'outgoing'])
    await desk.shoot('shell-friends-requests')

    await desk.shell.click(await desk.shell.find('#friends-tab-0'))
    await desk.shell.find('[data-testid="friend-card"]')
    // Every picture of a friend loaded from the service.
    const pictures = await desk.loadedPictures('[data-testid="friend-card"] img')
    expect(pictures.length).toBeGreaterThan(0)
    await desk.shoot('shell-friends')
    expect(pictures.every(Boolean)).toBe(true)
  })
})
