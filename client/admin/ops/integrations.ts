// The service's integrations: the cards of the integrations page and the lines of the dashboard,
// both read from the same state, which says only whether each setting is present.

export interface TokensStatus {
  steam?: { configured?: boolean }
  xbox?: { client_id_set?: boolean; client_secret_set?: boolean; token_file?: string | null; token_file_exists?: boolean; token_file_mtime?: string | null }
  psn?: { token_set?: boolean }
  igdb?: { client_id_set?: boolean; access_token_set?: boolean }
  deepl?: { configured?: boolean }
  s3?: { access_key_set?: boolean; endpoint?: string | null }
  sso?: { base_url?: string | null; client_id_set?: boolean; callback_url?: string | null }
  admin_station?: { url?: string | null; service_key_set?: boolean }
  outbound_proxy?: { set?: boolean; value_preview?: string | null }
}

/** A check's state: a tick or a cross, or a text of its own. */
export type CheckValue = boolean | string

export interface IntegrationCard {
  name: string
  configured: boolean
  description: string
  checks: [setting: string, value: CheckValue][]
}

const orDash = (value: string | null | undefined) => (value ? value : '—')

/** `dateTime` writes a moment as the page shows dates. */
export function integrationCards(t: TokensStatus, dateTime: (value: unknown) => string): IntegrationCard[] {
  const xbox = t.xbox ?? {}
  return [
    {
      name: 'Steam Web API',
      configured: t.steam?.configured === true,
      description: 'Используется в scripts/steam_api.py для синхронизации игр и достижений из Steam.',
      checks: [['STEAM_API_KEY', t.steam?.configured ? 'настроен' : 'НЕ найден']],
    },
    {
      name: 'Xbox Live (Azure)',
      configured: xbox.client_id_set === true && xbox.client_secret_set === true,
      description: 'OAuth2 рефреш-токен. Действителен до 2028-04-28. Если протух — событие критикл уйдёт в Duviz Edevadu.',
      checks: [
        ['XBOX_CLIENT_ID', xbox.client_id_set === true],
        ['XBOX_CLIENT_SECRET', xbox.client_secret_set === true],
        ['Файл токена', orDash(xbox.token_file)],
        ['Файл существует', xbox.token_file_exists === true],
        ['Изменён', orDash(dateTime(xbox.token_file_mtime))],
      ],
    },
    {
      name: 'PSN (psnawp)',
      configured: t.psn?.token_set === true,
      description: 'Долгоживущий npsso. На 401 — нужно перевыпустить и обновить env.',
      checks: [['PSN_API_TOKEN (npsso)', t.psn?.token_set === true]],
    },
    {
      name: 'IGDB',
      configured: t.igdb?.client_id_set === true && t.igdb?.access_token_set === true,
      description: 'Twitch OAuth2. Постеры, жанры, темы, связи между играми.',
      checks: [
        ['IGDB_CLIENT_ID', t.igdb?.client_id_set === true],
        ['IGDB_ACCESS_TOKEN', t.igdb?.access_token_set === true],
      ],
    },
    {
      name: 'DeepL (перевод)',
      configured: t.deepl?.configured === true,
      description: 'Перевод summary/storyline EN→RU при загрузке игр из IGDB.',
      checks: [['DEEPL_AUTH_KEY', t.deepl?.configured === true]],
    },
    {
      name: 'Beget S3',
      configured: t.s3?.access_key_set === true,
      description: 'Хранение постеров игр и media. Внимание: для ручных boto3-вызовов нужно signature_version=s3.',
      checks: [
        ['AWS_ACCESS_KEY_ID', t.s3?.access_key_set === true],
        ['AWS_S3_ENDPOINT_URL', orDash(t.s3?.endpoint)],
      ],
    },
    {
      name: 'vantor-auth (SSO)',
      configured: Boolean(t.sso?.base_url) && t.sso?.client_id_set === true,
      description: 'Единственный способ войти на сайт. JWT HS256, валидный 30 дней.',
      checks: [
        ['SSO_BASE_URL', orDash(t.sso?.base_url)],
        ['SSO_CLIENT_ID', t.sso?.client_id_set === true],
        ['SSO_CALLBACK_URL', orDash(t.sso?.callback_url)],
      ],
    },
    {
      name: 'Duviz Edevadu',
      configured: Boolean(t.admin_station?.url) && t.admin_station?.service_key_set === true,
      description: 'Куда уходят все события (cron, ошибки, новые юзеры, waits).',
      checks: [
        ['ADMIN_STATION_URL', orDash(t.admin_station?.url)],
        ['ADMIN_SERVICE_KEY', t.admin_station?.service_key_set === true],
      ],
    },
  ]
}

export interface IntegrationLine {
  name: string
  ok: boolean
  hint: string
}

export function dashboardLines(t: TokensStatus): IntegrationLine[] {
  const xbox = t.xbox ?? {}
  return [
    { name: 'Steam API', ok: t.steam?.configured === true, hint: 'STEAM_API_KEY' },
    {
      name: 'Xbox Live',
      ok: xbox.client_id_set === true && xbox.client_secret_set === true,
      hint: xbox.token_file_exists ? `token-файл: ${xbox.token_file ?? ''}` : 'XBOX_CLIENT_ID/SECRET',
    },
    { name: 'PSN API', ok: t.psn?.token_set === true, hint: 'PSN_API_TOKEN' },
    { name: 'IGDB', ok: t.igdb?.client_id_set === true && t.igdb?.access_token_set === true, hint: 'IGDB_CLIENT_ID + ACCESS_TOKEN' },
    { name: 'DeepL', ok: t.deepl?.configured === true, hint: 'DEEPL_AUTH_KEY' },
    { name: 'Beget S3', ok: t.s3?.access_key_set === true, hint: t.s3?.endpoint || 'AWS_ACCESS_KEY_ID' },
    {
      name: 'Duviz Edevadu',
      ok: Boolean(t.admin_station?.url) && t.admin_station?.service_key_set === true,
      hint: t.admin_station?.url || 'ADMIN_STATION_URL',
    },
    { name: 'vantor-auth SSO', ok: Boolean(t.sso?.base_url) && t.sso?.client_id_set === true, hint: t.sso?.base_url || 'SSO_BASE_URL' },
  ]
}
