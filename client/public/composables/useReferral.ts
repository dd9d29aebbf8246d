import { computed, onMounted, ref } from 'vue'
import { useRoute } from 'vue-router'
import { REFERRAL_KEY } from '@/core/session/referral'
import { SIGN_IN_PATH } from '@/core/session/returnUrl'

/** The sign-in address, carrying the visitor's referral code when there is one. */
export function signInLink(code: string): string {
  return code ? `${SIGN_IN_PATH}?ref=${encodeURIComponent(code)}` : SIGN_IN_PATH
}

/**
 * Takes the visitor's referral code from the address's "ref": kept for sign-in in local storage
 * and used in the page's sign-in links. A blank code changes nothing.
 */
export function useReferral() {
  const route = useRoute()
  const code = ref('')

  onMounted(() => {
    const raw = route.query.ref
    const value = (Array.isArray(raw) ? raw[0] : raw)?.trim() ?? ''
    if (!value) return
    code.value = value
    try {
      localStorage.setItem(REFERRAL_KEY, value)
    } catch {
      // Storage refused (private mode): the links still carry the code.
    }
  })

  return { code, signInHref: computed(() => signInLink(code.value)) }
}
