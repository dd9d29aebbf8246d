// Staff looking into the players: from a comment to its author's page, through a chat longer than
// one page, and every players' and moderation page pictured on a laptop and a phone in both themes.
import path from 'node:path'
import { describe, expect, it } from 'vitest'
import { lookAtPage } from '../support/axe.js'
import { newPage } from '../support/browser.js'
import { useBrowserService } from '../support/browserService.js'
import { laptop, PHONE, SHOTS } from '../support/look.js'
import { navigate, setNightmode, signIn, startSignedIn } from '../support/session.js'

const service = useBrowserService()

describe('users and moderation', () => {
  it('opens a user from a comment’s author link, and pages a long chat', async () => {
    const page = await newPage()
    await signIn(page, service, 'staff')

    await navigate(page, service, '/user/admin/comments')
    const author = page.locator('.p-datatable-tbody tr').first().locator('a.user-link').first()
    await author.waitFor()
    const nickname = (await author.textContent())!.trim()
    expect(nickname).toMatch(/^@\S+$/)
    await author.click()
    await page.waitForURL(/\/user\/admin\/users\/\d+$/)
    await expect.poll(() => page.locator('.page-header__title').textContent()).toBe(nickname)
    await page.getByRole('heading', { name: 'Активность' }).waitFor()
    await expect.poll(() => page.title()).toContain('Юзер • Панель Модера')

    await navigate(page, service, '/user/admin/chat')
    await page.getByTestId('admin-search').fill('Охотники')
    await page.locator('a.thread', { hasText: 'Охотники за платиной' }).click()
    await page.waitForURL(/\/user\/admin\/chat\/\d+$/)
    await expect.poll(() => page.getByTestId('chat-pager').textContent()).toBe('1 – 50 из 51')
    await page.getByRole('button', { name: 'Вперёд' }).click()
    await expect.poll(() => page.getByTestId('chat-pager').textContent()).toBe('51 – 51 из 51')
    await expect.poll(() => page.locator('.message').count()).toBe(1)
    await page.context().close()
  })
})

// The long chat's address is found through the list, so the pictures need no fixed thread id.
const PAGES: readonly [name: string, address: string | null, ready: string][] = [
  ['users', '/user/admin/users', '.p-datatable-tbody tr a.user-link'],
  ['user', '/user/admin/users/1', '.account'],
  ['friendships', '/user/admin/friendships', '.p-datatable-tbody tr a.user-link'],
  ['comments', '/user/admin/comments', '.p-datatable-tbody tr a.user-link'],
  ['chats', '/user/admin/chat', '.p-datatable-tbody tr a.thread'],
  ['chat', null, '.message'],
  ['achievements', '/user/admin/achievements', '.p-datatable-tbody tr .description'],
]

describe.each([
  ['light', false],
  ['dark', true],
])('players and moderation pages in the %s theme', (theme, dark) => {
  it.each([
    ['laptop', laptop(1280)],
    ['phone', PHONE],
  ] as const)('on a %s: content in sight, no serious accessibility fault, a screenshot each', async (size, options) => {
    const page = await newPage(undefined, options)
    await setNightmode(service, await startSignedIn(page, service, 'moderator'), dark)
    const faults: string[] = []
    for (const [name, address, ready] of PAGES) {
      if (address) await page.goto(`${service.webBase}${address}`)
      else {
        await page.goto(`${service.webBase}/user/admin/chat`)
        await page.locator('a.thread', { hasText: 'Охотники за платиной' }).click()
      }
      faults.push(...(await lookAtPage(page, name, ready, path.join(SHOTS, `admin-${name}-${size}-${theme}.png`))))
    }
    expect(faults).toEqual([])
    await page.context().close()
  }, 240_000)
})
