// Access tokens: 256 random bits handed out once; only their SHA-256 is stored, so the database
// alone never yields a usable token.
import type { Database } from 'better-sqlite3'
import { createHash, randomBytes } from 'node:crypto'
import { prepared } from '../db/statements.js'
import { iso } from '../db/time.js'

export interface AuthUser {
  id: number
  nickname: string
  is_staff: boolean
}

export function hashSecret(secret: string): string {
  return createHash('sha256').update(secret).digest('hex')
}

export function randomSecret(bytes = 32): string {
  return randomBytes(bytes).toString('base64url')
}

export function issueToken(db: Database, userId: number, nowMs: number): string {
  const token = randomSecret()
  prepared(db, 'INSERT INTO tokens (token_hash, user_id, created_at) VALUES (?, ?, ?)').run(hashSecret(token), userId, iso(nowMs))
  return token
}

export function userForToken(db: Database, token: string): AuthUser | null {
  const row = prepared(db, 'SELECT u.id, u.nickname, u.is_staff FROM tokens t JOIN users u ON u.id = t.user_id WHERE t.token_hash = ?')
    .get(hashSecret(token)) as { id: number; nickname: string; is_staff: number } | undefined
  return row ? { id: row.id, nickname: row.nickname, is_staff: row.is_staff === 1 } : null
}

/** Finds a user by id (digits) or nickname. */
export function findUser(db: Database, who: string): { id: number; nickname: string } | null {
  const row = /^\d+$/.test(who)
    ? prepared(db, 'SELECT id, nickname FROM users WHERE id = ?').get(Number(who))
    : prepared(db, 'SELECT id, nickname FROM users WHERE nickname = ?').get(who)
  return (row as { id: number; nickname: string } | undefined) ?? null
}

/** Ends every session of a user; answers how many tokens were dropped. */
export function revokeTokens(db: Database, userId: number): number {
  return prepared(db, 'DELETE FROM tokens WHERE user_id = ?').run(userId).changes
}

/** The bearer token of an Authorization header: undefined when absent, null when malformed. */
export function bearerToken(header: string | undefined): string | null | undefined {
  if (header === undefined || header.trim() === '') return undefined
  const m = /^Bearer\s+([A-Za-z0-9._~+/=-]+)\s*$/i.exec(header)
  return m ? m[1] : null
}
