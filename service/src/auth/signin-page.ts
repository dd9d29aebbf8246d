// The service's own small sign-in page: plain HTML forms, no scripts, Russian texts.
const ACCOUNTS = [
  { key: 'player', label: 'Игрок (демо)', hint: 'Библиотека, друзья, переписки и обращения' },
  { key: 'staff', label: 'Сотрудник (демо)', hint: 'Всё то же и раздел администрирования' },
  { key: 'new', label: 'Новый аккаунт', hint: 'Пустой профиль, как после регистрации' },
] as const

export type AccountChoice = (typeof ACCOUNTS)[number]['key']
export const ACCOUNT_CHOICES: readonly string[] = ACCOUNTS.map((a) => a.key)

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`)
}

const STYLE = `
  :root { color-scheme: light dark; font-family: Inter, "DejaVu Sans", system-ui, sans-serif; }
  body { margin: 0; min-height: 100vh; display: grid; place-items: center; background: #12131a; color: #eceef5; }
  main { width: min(420px, 92vw); background: #1c1e29; border-radius: 16px; padding: 32px 28px; box-shadow: 0 12px 40px #0008; }
  h1 { margin: 0 0 6px; font-size: 22px; }
  p { margin: 0 0 20px; color: #a9adbf; font-size: 14px; line-height: 1.45; }
  form { display: grid; gap: 12px; }
  button { text-align: left; border: 1px solid #343849; border-radius: 12px; padding: 14px 16px; cursor: pointer;
    background: #242736; color: inherit; font: inherit; }
  button:hover, button:focus-visible { border-color: #7c6cff; background: #2b2f42; outline: none; }
  button strong { display: block; font-size: 16px; }
  button span { display: block; margin-top: 2px; color: #a9adbf; font-size: 13px; }
  footer { margin-top: 18px; font-size: 12px; color: #7d8296; word-break: break-all; }
`

function page(title: string, content: string): string {
  return `<!doctype html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(title)} | Вантор</title>
<style>${STYLE}</style>
</head>
<body>
<main>
${content}
</main>
</body>
</html>
`
}

export function signInPage(state: string, returnOrigin: string): string {
  const buttons = ACCOUNTS.map(
    (a) =>
      `<button type="submit" name="account" value="${a.key}" data-account="${a.key}"><strong>${escapeHtml(a.label)}</strong><span>${escapeHtml(a.hint)}</span></button>`,
  ).join('\n')
  return page(
    'Вход в Вантор',
    `<h1>Вход в Вантор</h1>
<p>Это локальный сервис для разработки. Выберите демо-аккаунт, чтобы войти.</p>
<form method="post" action="/sso/authorize">
<input type="hidden" name="state" value="${escapeHtml(state)}">
${buttons}
</form>
<footer>После входа вы вернётесь в ${escapeHtml(returnOrigin)}</footer>`,
  )
}

export function signInErrorPage(message: string): string {
  return page('Вход не удался', `<h1>Вход не удался</h1>\n<p>${escapeHtml(message)}</p>`)
}
