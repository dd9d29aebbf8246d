// Building blocks of the route schemas, and the translation of a schema failure into the
// Russian `detail` that names the field. Bodies are validated as sent (a number is not a
// string); query strings and path parameters are text by nature and are converted.
import { Ajv, type ErrorObject } from 'ajv'
import type { FastifySchemaCompiler } from 'fastify'
import { fieldError, HttpError, TEXT, tooLong } from './errors.js'

/** A text field: at most `max` characters and not only white space. Null reads as absent. */
export const text = (max: number) => ({ type: 'string', maxLength: max, pattern: '\\S' }) as const
export const optionalText = (max: number) => ({ type: ['string', 'null'], maxLength: max, pattern: '\\S' }) as const
/** A text compared as written (codes, states): white space is not trimmed away. */
export const exact = (max: number) => ({ type: 'string', minLength: 1, maxLength: max }) as const
export const flag = { type: 'boolean' } as const
/** A page number or size; larger sizes are capped by the route, not refused. */
export const positiveInt = { type: 'integer', minimum: 1 } as const
export const id = { type: 'integer', minimum: 0 } as const

export function object(properties: Record<string, object>, required: string[] = []) {
  return { type: 'object', properties, required } as const
}

const bodyAjv = new Ajv({ allErrors: false, verbose: true, coerceTypes: false, useDefaults: true })
const textAjv = new Ajv({ allErrors: false, verbose: true, coerceTypes: true, useDefaults: true })

export const compileSchema: FastifySchemaCompiler<object> = ({ schema, httpPart }) =>
  (httpPart === 'body' ? bodyAjv : textAjv).compile(schema)

function messageOf(e: ErrorObject, part: string | undefined): string {
  const parent = e.parentSchema as { type?: string | string[]; minimum?: number } | undefined
  switch (e.keyword) {
    case 'required':
      return TEXT.required
    case 'type': {
      if (part === 'querystring' && Array.isArray(e.data)) return TEXT.repeated
      const type = Array.isArray(parent?.type) ? parent.type[0] : parent?.type
      if (type === 'string') return e.data === null ? TEXT.required : TEXT.notString
      if (type === 'boolean') return TEXT.notBool
      if (type === 'integer') return (parent?.minimum ?? 0) >= 1 ? TEXT.positiveInt : TEXT.notInt
      return TEXT.invalid
    }
    case 'maxLength':
      return tooLong(e.params.limit as number)
    case 'minLength':
    case 'pattern':
      return TEXT.blank
    case 'minimum':
      return TEXT.positiveInt
    case 'enum':
      return `Значения «${String(e.data)}» нет среди допустимых вариантов.`
    default:
      return TEXT.invalid
  }
}

/** The 400 of the first schema failure of a request part. */
export function schemaError(errors: ErrorObject[], part: string | undefined): HttpError {
  const e = errors[0]
  const field =
    e.keyword === 'required' ? (e.params.missingProperty as string) : e.instancePath.split('/').filter(Boolean).join('.')
  if (!field) return new HttpError(400, part === 'body' ? TEXT.notObject : TEXT.badRequest)
  return fieldError(field, messageOf(e, part))
}
