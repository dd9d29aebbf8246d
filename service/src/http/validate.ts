// Field checks for JSON bodies and query parameters. Each failure is a 400 whose `detail` names
// the field, with the same message under `errors` keyed by field for callers that want it.
import { HttpError, TEXT } from './errors.js'

export type JsonObject = Record<string, unknown>

function fieldError(field: string, message: string): HttpError {
  return new HttpError(400, `${field}: ${message}`, { errors: { [field]: [message] } })
}

/** The body as a record; an empty body counts as an empty record, so its fields read as missing. */
export function asObject(body: unknown): JsonObject {
  if (body === undefined) return {}
  if (body === null || typeof body !== 'object' || Array.isArray(body)) throw new HttpError(400, TEXT.notObject)
  return body as JsonObject
}

interface StringRule {
  max?: number
  /** Allowed values; anything else is refused. */
  oneOf?: readonly string[]
  trim?: boolean
}

export function requiredString(obj: JsonObject, field: string, rule: StringRule = {}): string {
  const value = optionalString(obj, field, rule)
  if (value === undefined) throw fieldError(field, TEXT.required)
  return value
}

export function optionalString(obj: JsonObject, field: string, rule: StringRule = {}): string | undefined {
  const raw = obj[field]
  if (raw === undefined || raw === null) return undefined
  if (typeof raw !== 'string') throw fieldError(field, TEXT.notString)
  const value = rule.trim === false ? raw : raw.trim()
  if (value === '') throw fieldError(field, TEXT.blank)
  if (rule.max !== undefined && value.length > rule.max) {
    throw fieldError(field, `Убедитесь, что это значение содержит не более ${rule.max} символов.`)
  }
  if (rule.oneOf && !rule.oneOf.includes(value)) {
    throw fieldError(field, `Значения «${value}» нет среди допустимых вариантов.`)
  }
  return value
}

export function optionalBool(obj: JsonObject, field: string): boolean | undefined {
  const raw = obj[field]
  if (raw === undefined) return undefined
  if (typeof raw !== 'boolean') throw fieldError(field, TEXT.notBool)
  return raw
}

/** A positive integer query parameter with a default and an upper bound. */
export function queryInt(query: URLSearchParams, name: string, fallback: number, max: number): number {
  const raw = query.get(name)
  if (raw === null || raw === '') return fallback
  if (!/^\d+$/.test(raw) || Number(raw) < 1) throw fieldError(name, 'Требуется целое число больше нуля.')
  return Math.min(Number(raw), max)
}
