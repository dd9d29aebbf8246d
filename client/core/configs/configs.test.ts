import { afterEach, describe, expect, it, vi } from 'vitest'
import { useServiceBase } from '../../tests/support/testServer'
import { buildAvatarUrl, buildImageUrl } from './images'
import { fakeShell } from '../desktop/fakeShell'
import { detectDesktopShell, getInstallationId, INSTALLATION_ID_KEY, platformLabel, showNotification } from './desktopShell'
import { getApiUrl, serviceRoots } from './roots'
import { readRuntimeConfig } from './runtimeConfig'
import { formatPageTitle } from './site'
import { buildSocketUrl, buildSocketUrlOrOrigin, notificationSocketUrl } from './sockets'

const API = 'https://api.vantor.example'

afterEach(() => {
  delete (globalThis as { __VANTOR_CONFIG__?: unknown }).__VANTOR_CONFIG__
  localStorage.clear()
})

describe('service roots', () => {
  it.each([
    [API, { baseUrl: `${API}/api/account/`, ssoUrl: `${API}/api/auth/sso/`, adminUrl: `${API}/api/admin/`, serverUrl: API }],
    [undefined, { baseUrl: '/api/account/', ssoUrl: '/api/auth/sso/', adminUrl: '/api/admin/', serverUrl: '' }],
  ])('apiBase %s', (apiBase, expected) => {
    useServiceBase(apiBase, { frontUrl: 'https://vantor.example' })
    expect(serviceRoots()).toMatchObject({ ...expected, frontUrl: 'https://vantor.example', cdnUrl: '', version: '1.0.18' })
    expect(getApiUrl()).toBe(expected.serverUrl)
  })

  it('follows a configuration that changes between calls', () => {
    useServiceBase('http://one.example')
    expect(serviceRoots().baseUrl).toBe('http://one.example/api/account/')
    useServiceBase('http://two.example')
    expect(serviceRoots().baseUrl).toBe('http://two.example/api/account/')
  })

  it.each([
    ['a configuration that throws when read', () => {
      Object.defineProperty(globalThis, '__VANTOR_CONFIG__', { configurable: true, get: () => { throw new Error('broken shell') } })
    }],
    ['a public section with throwing keys', () => {
      useServiceBase(undefined)
      Object.defineProperty((globalThis as unknown as { __VANTOR_CONFIG__: { public: object } }).__VANTOR_CONFIG__.public, 'apiBase', {
        get: () => { throw new Error('broken key') },
      })
    }],
    ['values of the wrong type', () => {
      ;(globalThis as { __VANTOR_CONFIG__?: unknown }).__VANTOR_CONFIG__ = { public: { apiBase: 42, persistedState: 'x' } }
    }],
  ])('degrades to relative roots with %s', (_name, arrange) => {
    arrange()
    expect(serviceRoots().baseUrl).toBe('/api/account/')
    expect(readRuntimeConfig().persistedState).toEqual({ storage: 'cookies', debug: false, cookieOptions: {} })
    delete (globalThis as { __VANTOR_CONFIG__?: unknown }).__VANTOR_CONFIG__
  })
})

describe('image addresses', () => {
  it.each([
    ['media/covers/1.png', undefined, `${API}/media/covers/1.png`],
    ['/media/covers/1.png', undefined, `${API}/media/covers/1.png`],
    ['http://img.example/a.png', undefined, 'https://img.example/a.png'],
    ['https://img.example/a.png', undefined, 'https://img.example/a.png'],
    [null, undefined, '/img/no_image.png'],
    ['', undefined, '/img/no_image.png'],
    [17, undefined, '/img/no_image.png'],
    [null, '/img/other.png', '/img/other.png'],
    [undefined, null, null],
    ['', '', ''],
  ])('buildImageUrl(%j, %j) = %j', (path, fallback, expected) => {
    useServiceBase(API)
    expect(fallback === undefined ? buildImageUrl(path) : buildImageUrl(path, fallback)).toBe(expected)
  })

  it.each([
    [API, '/media/avatars/7.png', `${API}/avatars/7.png`],
    [API, 'media/avatars/7.png', `${API}/avatars/7.png`],
    [API, 'avatars/7.png', `${API}/avatars/7.png`],
    [API, 'http://cdn.example/a.png', 'http://cdn.example/a.png'],
    [API, 'https://cdn.example/a.png', 'https://cdn.example/a.png'],
    [undefined, '/media/avatars/7.png', '/avatars/7.png'],
    [API, '', null],
    [API, null, null],
  ])('avatar with base %s: %j → %j', (base, path, expected) => {
    useServiceBase(base)
    expect(buildAvatarUrl(path)).toBe(expected)
  })

  it('keeps "media/" where the avatar rule drops it', () => {
    useServiceBase(API)
    expect(buildImageUrl('/media/a.png')).toBe(`${API}/media/a.png`)
    expect(buildAvatarUrl('/media/a.png')).toBe(`${API}/a.png`)
  })
})

describe('socket addresses', () => {
  it.each([
    ['https://api.vantor.example', '/ws/chat/', 'wss://api.vantor.example/ws/chat/'],
    ['https://api.vantor.example/', '/ws/notifications/', 'wss://api.vantor.example/ws/notifications/'],
    ['http://127.0.0.1:8765', '/ws/chat/', 'ws://127.0.0.1:8765/ws/chat/'],
    [undefined, '/ws/chat/', null],
  ])('base %s, path %s', (base, path, expected) => {
    useServiceBase(base)
    expect(buildSocketUrl(path)).toBe(expected)
  })

  it('puts the encoded token into the notification socket query, or opens none without a base', () => {
    useServiceBase('https://api.vantor.example/')
    expect(notificationSocketUrl('a b/c+d')).toBe('wss://api.vantor.example/ws/notifications/?token=a%20b%2Fc%2Bd')
    useServiceBase(undefined)
    expect(notificationSocketUrl('t')).toBeNull()
  })

  it.each([
    [{ protocol: 'https:', host: 'app.example' }, 'wss://app.example/ws/chat/'],
    [{ protocol: 'http:', host: '127.0.0.1:8766' }, 'ws://127.0.0.1:8766/ws/chat/'],
    [{ protocol: 'vantor:', host: 'localhost' }, 'ws://localhost/ws/chat/'],
  ])('the chat socket falls back to the page origin %j', (location, expected) => {
    useServiceBase(undefined)
    expect(buildSocketUrlOrOrigin('/ws/chat/', location)).toBe(expected)
  })
})

describe('desktop shell', () => {
  it.each([
    [{ __DESKAPP_INTERNALS__: {} }, true],
    [{ __DESKAPP__: {} }, true],
    [{}, false],
  ])('detects %j', (globals, expected) => {
    expect(detectDesktopShell(globals as unknown as Window)).toBe(expected)
  })

  it('is not a desktop shell, and has no installation id, outside a browser window', () => {
    expect(detectDesktopShell(null)).toBe(false)
    expect(getInstallationId(null)).toBe('')
    expect(platformLabel(null)).toBe('deskapp-desktop')
  })

  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) Linux', 'windows-deskapp'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'macos-deskapp'],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', 'linux-deskapp'],
    ['Mozilla/5.0 (X11; FreeBSD amd64)', 'deskapp-desktop'],
  ])('platform label of %s', (userAgent, expected) => {
    expect(platformLabel({ navigator: { userAgent } } as Window)).toBe(expected)
  })

  it('creates one version-4 installation id and keeps it', () => {
    const first = getInstallationId()
    expect(first).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
    expect(getInstallationId()).toBe(first)
    expect(localStorage.getItem(INSTALLATION_ID_KEY)).toBe(first)
  })

  it('falls back to the pattern generator without the platform one', () => {
    vi.stubGlobal('crypto', {})
    try {
      expect(getInstallationId()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
    } finally {
      vi.unstubAllGlobals()
    }
  })

  it('hands out a fresh id, unstored, when local storage throws', () => {
    const broken = { localStorage: { getItem: () => { throw new Error('denied') }, setItem: () => { throw new Error('denied') } } }
    const a = getInstallationId(broken as unknown as Window)
    const b = getInstallationId(broken as unknown as Window)
    expect(a).toMatch(/^[0-9a-f-]{36}$/)
    expect(a).not.toBe(b)
  })

  it.each([
    ['granted at once', true, 'granted', true],
    ['granted when asked', false, 'granted', true],
    ['refused when asked', false, 'denied', false],
  ])('an operating-system notification with the permission %s', async (_name, granted, answer, sent) => {
    for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => {})
    const shell = fakeShell({
      'notification.notificationPermissionGranted': () => granted,
      'notification.requestNotificationPermission': () => answer,
      'notification.notify': () => null,
    })
    shell.install()
    try {
      expect(await showNotification('', 'Друг принял заявку', 'dialog-information')).toBe(sent)
      const notify = shell.calls.filter((c) => c.command === 'notification.notify')
      expect(notify.map((c) => c.args)).toEqual(sent ? [{ options: { title: 'Вантор', body: 'Друг принял заявку', icon: 'dialog-information' } }] : [])
    } finally {
      shell.remove()
      vi.restoreAllMocks()
    }
  })

  it('answers false for an operating-system notification outside the shell or when the shell fails', async () => {
    for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => {})
    expect(await showNotification('Заголовок')).toBe(false)
    const shell = fakeShell({ 'notification.notificationPermissionGranted': () => true, 'notification.notify': () => Promise.reject(new Error('no bus')) })
    shell.install()
    try {
      expect(await showNotification('Заголовок')).toBe(false)
    } finally {
      shell.remove()
      vi.restoreAllMocks()
    }
  })
})

describe('page titles', () => {
  it.each([
    ['Войти в аккаунт', 'Войти в аккаунт | Вантор'],
    ['Вантор', 'Вантор'],
    ['', 'Вантор'],
    [null, 'Вантор'],
  ])('%j → %j', (title, expected) => {
    expect(formatPageTitle(title)).toBe(expected)
  })
})
