// The linking flows of the platform tab as state changes driven by the service's answers: which
// dialog is open, what it says, and which platform counts as linked. The tab only draws this state.
import { accountEndpoints } from '@/core/api'
import { PLATFORM_TEXTS as T } from './texts'
import type { Answer, PlatformCalls } from './calls'

export type PlatformId = 'steam' | 'ps' | 'xbox'
export type Dialog = 'steam-confirm' | 'steam-key' | 'steam-key-delete' | 'xbox-confirm' | 'ps-confirm' | 'privacy' | 'failure'

export interface FlowState {
  dialog: Dialog | null
  /** The platform a privacy or failure dialog is about. */
  platform: PlatformId | null
  message: string
  /** Set when the key could not be confirmed: the second line of the message names this id. */
  keyFailedFor: string | null
  avatar: string | null
  code: string
  /** The dialog that follows when this one is closed (the key dialog after Steam's success). */
  next: Dialog | null
  /** Linked at once after a successful confirmation, before the user record comes back. */
  linked: Record<PlatformId, boolean>
  /** Whether the id field shows its send button (shown on typing, hidden after a look-up). */
  sendShown: Record<PlatformId | 'key', boolean>
  busy: boolean
}

export function initialFlowState(): FlowState {
  return {
    dialog: null,
    platform: null,
    message: '',
    keyFailedFor: null,
    avatar: null,
    code: '',
    next: null,
    linked: { steam: false, ps: false, xbox: false },
    sendShown: { steam: false, ps: false, xbox: false, key: false },
    busy: false,
  }
}

const succeeded = (a: Answer) => a.ok && a.data.success === true

function open(s: FlowState, dialog: Dialog, platform: PlatformId | null, message = '') {
  s.dialog = dialog
  s.platform = platform
  s.message = message
  s.keyFailedFor = null
  s.next = null
}

/** Closes the open dialog; the one queued behind it, if any, opens in its place. */
export function closeDialog(s: FlowState) {
  const next = s.next
  if (next) return open(s, next, s.platform)
  s.dialog = null
  s.message = ''
  s.keyFailedFor = null
}

async function step<T>(s: FlowState, run: () => Promise<T>): Promise<T> {
  s.busy = true
  try {
    return await run()
  } finally {
    s.busy = false
  }
}

export const STEAM_ID_DIGITS = /^\d+$/

export function lookupSteam(s: FlowState, calls: PlatformCalls, steamId: string) {
  return step(s, async () => {
    const id = steamId.trim()
    // A Steam ID is made of digits only: anything else cannot exist, so it is not even asked for.
    const answer: Answer = STEAM_ID_DIGITS.test(id) ? await calls.steamAvatar(id) : { ok: false, error: null }
    if (!answer.ok) return open(s, 'failure', 'steam', T.steamLookupFailed)
    s.sendShown.steam = false
    s.avatar = typeof answer.data.avatar_url === 'string' ? answer.data.avatar_url : null
    open(s, 'steam-confirm', 'steam')
  })
}

export function confirmSteam(s: FlowState, calls: PlatformCalls, steamId: string) {
  return step(s, async () => {
    const id = steamId.trim()
    const confirmed = await calls.account(accountEndpoints.confirmSteamId, 'PATCH', { steam_id: id })
    if (!confirmed.ok) {
      console.error('Error in confirmSteamId:', confirmed.error)
      return
    }
    if (confirmed.data.success !== true) {
      s.message = T.steamRefused
      return
    }
    s.linked.steam = true
    const privacy = await calls.account(accountEndpoints.checkSteamPrivacy, 'PATCH', { steam_id: id })
    if (succeeded(privacy)) {
      // The success is said in the confirmation dialog; the key dialog comes when it is closed.
      s.message = T.success
      s.next = 'steam-key'
      await calls.reloadUser()
    } else {
      s.message = T.privacyProblem
      await calls.reloadUser()
    }
  })
}

/** Sends the key once; the caller clears its field whatever the answer. */
export function confirmSteamKey(s: FlowState, calls: PlatformCalls, key: string, steamId: string) {
  return step(s, async () => {
    const answer = await calls.account(accountEndpoints.confirmSteamKey, 'PATCH', { steam_key: key.trim() })
    if (answer.ok && answer.data.success === true && !answer.data.error) {
      s.dialog = null
      s.sendShown.key = false
      s.message = ''
      s.keyFailedFor = null
      await calls.reloadUser()
      return true
    }
    s.message = T.keyFailed
    s.keyFailedFor = steamId
    return false
  })
}

export function deleteSteamKey(s: FlowState, calls: PlatformCalls) {
  return step(s, async () => {
    const answer = await calls.account(accountEndpoints.deleteSteamKey, 'PATCH')
    if (!succeeded(answer)) return
    s.dialog = null
    await calls.reloadUser()
  })
}

export function lookupCoded(s: FlowState, calls: PlatformCalls, platform: 'xbox' | 'ps', onlineId: string) {
  return step(s, async () => {
    const id = onlineId.trim()
    const answer = await calls.account(platform === 'xbox' ? accountEndpoints.xbox(id) : accountEndpoints.psn(id), 'GET')
    if (!answer.ok) return open(s, 'failure', platform, platform === 'xbox' ? T.xboxLookupFailed : T.psLookupFailed)
    s.sendShown[platform] = false
    if (platform === 'xbox') {
      s.avatar = typeof answer.data.avatar === 'string' ? answer.data.avatar : null
      s.code = String(answer.data.xbox_otp ?? '')
    } else {
      s.avatar = largestAvatar(answer.data.profile)
      s.code = String(answer.data.psn_otp ?? '')
    }
    open(s, platform === 'xbox' ? 'xbox-confirm' : 'ps-confirm', platform)
  })
}

const SIZE_ORDER = ['xl', 'l', 'm', 's']

/** The "xl" avatar, else the largest the profile has; null leaves the platform icon in its place. */
export function largestAvatar(profile: unknown): string | null {
  const avatars = (profile as { avatars?: unknown } | null)?.avatars
  if (!Array.isArray(avatars)) return null
  const usable = avatars.filter((a): a is { size?: unknown; url: string } => typeof a?.url === 'string' && a.url !== '')
  const rank = (size: unknown) => {
    const i = SIZE_ORDER.indexOf(String(size))
    return i < 0 ? SIZE_ORDER.length : i
  }
  return usable.sort((a, b) => rank(a.size) - rank(b.size))[0]?.url ?? null
}

export function verifyCoded(s: FlowState, calls: PlatformCalls, platform: 'xbox' | 'ps', onlineId: string) {
  return step(s, async () => {
    s.message = ''
    const id = onlineId.trim()
    const path = platform === 'xbox' ? accountEndpoints.verifyXboxOtp(id) : accountEndpoints.verifyPsnOtp(id)
    const answer = await calls.account(path, 'PATCH', { online_id: id })
    if (!succeeded(answer)) {
      s.message = T.codeFailed
      return
    }
    s.linked[platform] = true
    if (platform === 'xbox') {
      s.message = T.success
    } else {
      const privacy = await calls.account(accountEndpoints.checkPsnPrivacy, 'PATCH', { ps_id: id })
      s.message = succeeded(privacy) ? T.success : T.privacyProblem
    }
    await calls.reloadUser()
  })
}

export function openPrivacy(s: FlowState, platform: 'steam' | 'ps') {
  open(s, 'privacy', platform)
}

/** The privacy dialog's re-check; a failed request changes nothing. */
export function recheckPrivacy(s: FlowState, calls: PlatformCalls, platform: 'steam' | 'ps', accountId: string) {
  return step(s, async () => {
    s.message = ''
    const answer =
      platform === 'steam'
        ? await calls.account(accountEndpoints.checkSteamPrivacy, 'PATCH', { steam_id: accountId })
        : await calls.account(accountEndpoints.checkPsnPrivacy, 'PATCH', { ps_id: accountId })
    if (!answer.ok) return
    if (answer.data.success === true) {
      s.dialog = null
      await calls.reloadUser()
    } else {
      s.message = T.privacyStill
    }
  })
}
