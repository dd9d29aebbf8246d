// The sister projects' wait lists: no bodies, only the project in the path.
import type { RouteFamily } from './family.js'

export const waitlist: RouteFamily = {
  name: 'waitlist',
  addresses: [
    ['POST', '/api/ecosystem/waits/nope/', 404],
    ['DELETE', '/api/ecosystem/waits/nope/', 404],
    ['POST', '/api/ecosystem/waits/' + 's'.repeat(65) + '/', 400],
    ['POST', '/api/ecosystem/waits/ARENA/', 404],
    ['POST', '/api/ecosystem/waits/arena%00/', 404],
    ['PUT', '/api/ecosystem/waits/arena/', 405],
  ],
}
