import { describe, expect, it } from 'vitest'
import { paymentAddress } from './paymentAddress'

const LOCAL = 'http://127.0.0.1:8765'

describe('payment form address', () => {
  it.each([
    ['an https provider form', 'https://pay.example.ru/form?id=1', LOCAL, 'https://pay.example.ru/form?id=1'],
    ["the local service's own form", `${LOCAL}/pay/abc123`, LOCAL, `${LOCAL}/pay/abc123`],
    ['plain http elsewhere', 'http://pay.example.ru/pay/1', LOCAL, null],
    ['another loopback port', 'http://127.0.0.1:9999/pay/1', LOCAL, null],
    ['another path of the local service', `${LOCAL}/api/account/user/`, LOCAL, null],
    ['a local service on the default port', 'http://127.0.0.1/pay/1', 'http://127.0.0.1', 'http://127.0.0.1/pay/1'],
    ['a remote http service', 'http://vantor.example/pay/1', 'http://vantor.example', null],
    ['a script address', 'javascript:alert(1)', LOCAL, null],
    ['user information in the address', 'https://user:pw@pay.example.ru/', LOCAL, null],
    ['a relative address', '/pay/1', LOCAL, null],
    ['no address', undefined, LOCAL, null],
  ])('%s', (_name, value, service, expected) => {
    expect(paymentAddress(value, service)).toBe(expected)
  })
})
