import type { PageErrorInfo } from './pageError'

export interface ErrorTexts {
  heading: string | null
  statusMessage: string | null
  lines: string[]
  /** The page title, for the statuses that get one of their own. */
  title: string | null
}

export function errorTexts(error: PageErrorInfo): ErrorTexts {
  const { status, statusMessage, message } = error
  let lines: string[]
  if (status === 404) lines = ['Упс.. такой страницы у нас нет', 'Возможно она была перемещена или не существовала']
  else if (status === 403) lines = ['Игрок скрыл свой публичный профиль', 'возможно позже это изменится']
  else lines = ['Что-то пошло не так...']
  return {
    heading: status ? `${status} Ошибка` : null,
    statusMessage: statusMessage || message || null,
    lines,
    title: status === 404 || status === 500 ? `${status} - ${message ?? statusMessage ?? ''}` : null,
  }
}
