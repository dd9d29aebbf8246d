// Failures travel as HttpError up to the request handler, which turns them into JSON with a
// Russian `detail`, the form every caller of the service reads.
export const TEXT = {
  noCredentials: 'Учетные данные не были предоставлены.',
  badToken: 'Недопустимый токен.',
  forbidden: 'У вас недостаточно прав для выполнения данного действия.',
  notFound: 'Не найдено.',
  badJson: 'Некорректный JSON в теле запроса.',
  notObject: 'Тело запроса должно быть JSON-объектом.',
  tooLarge: 'Слишком большой запрос.',
  internal: 'Внутренняя ошибка сервера.',
  required: 'Обязательное поле.',
  blank: 'Это поле не может быть пустым.',
  notString: 'Требуется строка.',
  notBool: 'Требуется логическое значение.',
  notInt: 'Требуется целое число.',
} as const

export function methodNotAllowed(method: string): string {
  return `Метод "${method}" не разрешен.`
}

export class HttpError extends Error {
  constructor(
    readonly status: number,
    readonly detail: string,
    readonly extra: Record<string, unknown> = {},
    readonly headers: Record<string, string> = {},
  ) {
    super(detail)
  }

  body(): Record<string, unknown> {
    return { detail: this.detail, ...this.extra }
  }
}

export const notFound = (detail: string = TEXT.notFound) => new HttpError(404, detail)
export const badRequest = (detail: string, extra: Record<string, unknown> = {}) => new HttpError(400, detail, extra)
