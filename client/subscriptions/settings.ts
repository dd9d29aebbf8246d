// The project's outside donation page (the plan page and the donation page open it in a new window).
export const DONATION_URL = 'https://pay.cloudtips.ru/p/vantor'
