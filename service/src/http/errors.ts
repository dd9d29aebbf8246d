// Failures travel as HttpError up to the error handler, which turns them into JSON with a
// Russian `detail`, the form every caller of the service reads.
export const TEXT = {
  noCredentials: 'Учетные данные не были предоставлены.',
  badToken: 'Недопустимый токен.',
  forbidden: 'У вас недостаточно прав для выполнения данного действия.',
  notFound: 'Не найдено.',
  badJson: 'Некорректный JSON в теле запроса.',
  tooDeep: 'Слишком глубокая вложенность JSON.',
  badEncoding: 'Тело запроса должно быть в кодировке UTF-8.',
  notObject: 'Тело запроса должно быть JSON-объектом.',
  mediaType: 'Тело запроса должно иметь тип application/json.',
  tooLarge: 'Слишком большой запрос.',
  headersTooLarge: 'Слишком большие заголовки запроса.',
  badRequest: 'Некорректный запрос.',
  badUrl: 'Некорректный адрес запроса.',
  foreignHost: 'Запрос адресован другому сайту.',
  foreignOrigin: 'Подключение с этого сайта не разрешено.',
  foreignWrite: 'Запросы с этого сайта не принимаются.',
  internal: 'Внутренняя ошибка сервера.',
  required: 'Обязательное поле.',
  blank: 'Это поле не может быть пустым.',
  notString: 'Требуется строка.',
  notBool: 'Требуется логическое значение.',
  notInt: 'Требуется целое число.',
  positiveInt: 'Требуется целое число больше нуля.',
  repeated: 'Параметр указан несколько раз.',
  badChars: 'Строка содержит недопустимые символы.',
  invalid: 'Недопустимое значение.',
} as const

export function methodNotAllowed(method: string): string {
  return `Метод "${method}" не разрешен.`
}

export function tooLong(max: number): string {
  return `Убедитесь, что это значение содержит не более ${max} символов.`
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

/** A 400 naming one field, with the same message under `errors` for callers that key by field. */
export function fieldError(field: string, message: string): HttpError {
  return new HttpError(400, `${field}: ${message}`, { errors: { [field]: [message] } })
}

export const notFound = (detail: string = TEXT.notFound) => new HttpError(404, detail)
