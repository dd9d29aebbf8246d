// The admin dashboard and the test notification sender in the real desktop shell, pictured.
import { describe, expect, it } from 'vitest'
import { useDesktopPage } from '../support/desktopPage.js'

const desk = useDesktopPage()

describe('operations pages in the desktop shell', () => {
  it.each([
    ['/user/admin/dashboard', '.lines li', 'shell-admin-dashboard'],
    ['/user/admin/notifications-test', '.test-form', 'shell-admin-notifications-test'],
  ])('%s shows its content without a failure', async (address, ready, picture) => {
    await desk.signInAs('moderator')
    await desk.open(address, ready)
    expect(await desk.run<boolean>(`return !document.querySelector('[role="alert"]')`)).toBe(true)
    await desk.shoot(picture)
  }, 120_000)
})
