// The newer pages in the real desktop shell, as the demo player and as staff: each one shows its
// content from the app protocol with the service as another site, and is saved as a picture of
// the window for a person to look at.
import { describe, expect, it } from 'vitest'
import { useDesktopPage } from '../support/desktopPage.js'

const desk = useDesktopPage()

/** Opens an address of the client, waits for what shows that its content arrived, and saves the window. */
async function visit(address: string, ready: string, picture: string) {
  await desk.open(address, ready)
  expect(await desk.run<boolean>(`return !document.querySelector('[role="alert"]')`)).toBe(true)
  await desk.shoot(picture)
}

describe('the newer pages in the desktop shell', () => {
  it('shows the player’s pages', async () => {
    await desk.signInAs('player')
    await visit('/user/dashboard', '.game-section', 'shell-dashboard')
    await visit('/subscription', '[data-testid="buy-gold"]', 'shell-subscription')
    await visit('/games/900001/my-progress', '.progress-page button', 'shell-my-progress')
    await visit('/games/900001/achivements', '.ach-card', 'shell-achievements')
    await visit('/user/messages', '[role="tablist"]', 'shell-messages')
  })

  it('shows the staff’s games list', async () => {
    await desk.signInAs('moderator')
    await visit('/user/admin/games', 'table tbody tr', 'shell-admin-games')
    await visit('/user/admin/users/1', '.account', 'shell-admin-user')
  })
})
