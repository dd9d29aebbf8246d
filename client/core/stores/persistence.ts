// Store persistence: a store opts in with `persist`, names local or session storage or leaves the
// medium to the runtime configuration (cookies by default). State is read when the store is created
// and written after every change. Storage can be full, blocked or corrupt; none of that may break
// the store, so failures are swallowed and only reported when the configuration asks for it.
import type { PiniaPluginContext, StateTree } from 'pinia'
import { readRuntimeConfig, type CookieOptions, type PersistedStorage } from '../configs'
import { readCookie, writeCookie } from './cookies'

export interface PersistOptions {
  /** Where the state lives; without it the runtime configuration decides. */
  storage?: PersistedStorage
  /** The storage key or cookie name; the store id by default. */
  key?: string
  /** Only these state fields are saved and restored; all of them by default. */
  pick?: string[]
}

declare module 'pinia' {
  // eslint-disable-next-line @typescript-eslint/no-unused-vars
  export interface DefineStoreOptionsBase<S extends StateTree, Store> {
    persist?: boolean | PersistOptions
  }
}

interface Medium {
  read(key: string): string | null
  write(key: string, value: string): void
}

function webStorage(name: 'localStorage' | 'sessionStorage'): Medium {
  return {
    read: (key) => globalThis[name].getItem(key),
    write: (key, value) => globalThis[name].setItem(key, value),
  }
}

function cookieMedium(options: CookieOptions): Medium {
  return {
    read: (key) => readCookie(key),
    write: (key, value) => writeCookie(key, value, options),
  }
}

function picked(state: StateTree, fields: string[] | undefined): StateTree {
  if (!fields) return state
  const out: StateTree = {}
  for (const field of fields) if (field in state) out[field] = state[field]
  return out
}

function mediumFor(storage: PersistedStorage, cookieOptions: CookieOptions): Medium {
  return storage === 'cookies' ? cookieMedium(cookieOptions) : webStorage(storage)
}

interface ResolvedPersistence {
  key: string
  storage: PersistedStorage
  pick?: string[]
}

function resolvePersistence(storeId: string, persist: boolean | PersistOptions | undefined): ResolvedPersistence | null {
  if (!persist) return null
  const options = persist === true ? {} : persist
  const config = readRuntimeConfig().persistedState
  return { key: options.key ?? storeId, storage: options.storage ?? config.storage, pick: options.pick }
}

export function persistencePlugin(context: PiniaPluginContext): void {
  const target = resolvePersistence(context.store.$id, context.options.persist)
  if (!target) return
  const config = readRuntimeConfig().persistedState
  const medium = mediumFor(target.storage, config.cookieOptions)
  const { store } = context

  try {
    const saved = medium.read(target.key)
    if (saved !== null && saved !== '') {
      const state = JSON.parse(saved)
      if (state !== null && typeof state === 'object' && !Array.isArray(state)) store.$patch(picked(state, target.pick))
    }
  } catch (error) {
    if (config.debug) console.warn('[persist] could not restore', target.key, error)
  }

  store.$subscribe(
    (_mutation, state) => {
      try {
        medium.write(target.key, JSON.stringify(picked(state, target.pick)))
      } catch (error) {
        if (config.debug) console.warn('[persist] could not save', target.key, error)
      }
    },
    { detached: true, flush: 'sync' },
  )
}
