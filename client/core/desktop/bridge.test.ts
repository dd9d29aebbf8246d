import { afterEach, describe, expect, it } from 'vitest'
import { Channel, invoke } from './bridge'
import { fakeShell } from './fakeShell'
import { check } from './updater'

describe('Channel', () => {
  // Records as the shell numbers them; the page must see messages in index order whatever order
  // they arrive in, and let go of its callback only after the end and everything before it.
  it.each([
    { name: 'in order', arrivals: [0, 1, 2, 3] },
    { name: 'index 2 before index 1', arrivals: [0, 2, 1, 3] },
    { name: 'the end first', arrivals: [3, 2, 1, 0] },
    { name: 'a duplicate', arrivals: [0, 1, 1, 2, 3] },
  ])('delivers $name strictly in index order', ({ arrivals }) => {
    const shell = fakeShell({})
    const seen: string[] = []
    const channel = new Channel<string>((message) => seen.push(message), shell.internals)
    const records = [
      { index: 0, message: 'Started' },
      { index: 1, message: 'Progress' },
      { index: 2, message: 'Finished' },
      { index: 3, end: true },
    ]
    for (const [i, at] of arrivals.entries()) {
      expect(shell.callbackCount(), `after ${i} arrivals`).toBe(1)
      shell.send(channel, records[at])
    }
    expect(seen).toEqual(['Started', 'Progress', 'Finished'])
    expect(shell.callbackCount()).toBe(0)
  })

  it('is sent to the shell as "__CHANNEL__:" and its callback id', () => {
    const shell = fakeShell({})
    const channel = new Channel(() => {}, shell.internals)
    expect(JSON.stringify({ onEvent: channel })).toBe(`{"onEvent":"__CHANNEL__:${channel.id}"}`)
  })
})

describe('the interface modules', () => {
  const shell = fakeShell({
    'updater.checkUpdate': () => ({ rid: 7, currentVersion: '0.1.9', version: '0.2.0', body: 'notes', rawJson: {} }),
    'updater.downloadAndInstallUpdate': (args, s) => {
      s.send(args.onEvent, { index: 1, message: { event: 'Finished' } })
      s.send(args.onEvent, { index: 0, message: { event: 'Started', data: { contentLength: null } } })
      s.send(args.onEvent, { index: 2, end: true })
      return null
    },
    'resources.closeResource': () => null,
  })
  afterEach(() => shell.remove())

  it('without the shell, a call fails instead of hanging', async () => {
    shell.remove()
    await expect(invoke('app.version')).rejects.toThrow('the desktop shell bridge is not available')
  })

  it('check answers an update whose download reports through a channel and which can be released', async () => {
    shell.install()
    const update = await check()
    expect(update).toMatchObject({ rid: 7, version: '0.2.0', body: 'notes' })
    const events: unknown[] = []
    await update!.downloadAndInstall((event) => events.push(event))
    expect(events).toEqual([{ event: 'Started', data: { contentLength: null } }, { event: 'Finished' }])
    await update!.close()
    expect(shell.calls.map((c) => [c.command, c.args.rid])).toEqual([
      ['updater.checkUpdate', undefined],
      ['updater.downloadAndInstallUpdate', 7],
      ['resources.closeResource', 7],
    ])
    expect(shell.callbackCount()).toBe(0)
  })
})
