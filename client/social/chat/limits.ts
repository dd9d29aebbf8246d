// The service's limit on one message, checked before sending so the player learns it at once.
export const MAX_MESSAGE_LENGTH = 5000
export const TOO_LONG = `Сообщение не может быть длиннее ${MAX_MESSAGE_LENGTH} символов.`
/** From this length on the composer shows how much is left. */
export const COUNTER_FROM = MAX_MESSAGE_LENGTH - 500

/** The length the service measures: the text as it is sent, trimmed. */
export const sentLength = (text: string): number => text.trim().length

export const isTooLong = (text: string): boolean => sentLength(text) > MAX_MESSAGE_LENGTH
