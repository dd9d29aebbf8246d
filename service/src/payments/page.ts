// The simulated provider's payment form: plain HTML, no scripts. One click pays, the other declines.
import { escapeHtml } from '../auth/signin-page.js'

const STYLE = `
  :root { color-scheme: light dark; font-family: Inter, "DejaVu Sans", system-ui, sans-serif; }
  body { margin: 0; min-height: 100vh; display: grid; place-items: center; background: #f2f3f7; color: #1b1d26; }
  main { width: min(420px, 92vw); background: #fff; border-radius: 16px; padding: 32px 28px; box-shadow: 0 12px 40px #0002; }
  h1 { margin: 0 0 6px; font-size: 22px; }
  p { margin: 0 0 18px; color: #555a6e; font-size: 14px; line-height: 1.45; }
  .sum { font-size: 30px; font-weight: 700; margin: 8px 0 20px; color: #1b1d26; }
  form { display: grid; gap: 10px; }
  button { border: 0; border-radius: 12px; padding: 14px 16px; cursor: pointer; font: inherit; font-weight: 600; }
  .pay { background: #2f7d32; color: #fff; }
  .decline { background: #e6e8ef; color: #1b1d26; }
  button:focus-visible { outline: 3px solid #7c6cff; outline-offset: 2px; }
`

export const PAYMENT_TEXT = {
  title: 'Оплата подписки',
  pay: 'Оплатить',
  decline: 'Отклонить платёж',
  paid: 'Платёж принят',
  paidHint: 'Можно закрыть эту вкладку и вернуться в Вантор.',
  declined: 'Платёж отклонён',
  declinedHint: 'Деньги не списаны. Можно закрыть эту вкладку.',
  gone: 'Платёж не найден',
  settled: 'Этот платёж уже завершён.',
  expired: 'Время на оплату истекло. Вернитесь в Вантор и начните оплату заново.',
} as const

function page(title: string, content: string): string {
  return `<!doctype html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(title)} | Тестовая оплата</title>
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

export function paymentForm(paymentId: string, plan: string, amount: number): string {
  const id = escapeHtml(paymentId)
  return page(
    PAYMENT_TEXT.title,
    `<h1>${PAYMENT_TEXT.title}</h1>
<p>${escapeHtml(plan)} · платёж ${id}. Это тестовая форма: карта не нужна.</p>
<div class="sum">${amount} ₽</div>
<form method="post" action="/pay/${id}">
<button class="pay" type="submit" name="outcome" value="paid">${PAYMENT_TEXT.pay}</button>
<button class="decline" type="submit" name="outcome" value="failed">${PAYMENT_TEXT.decline}</button>
</form>`,
  )
}

export function paymentNotice(title: string, text: string): string {
  return page(title, `<h1>${escapeHtml(title)}</h1>\n<p>${escapeHtml(text)}</p>`)
}
