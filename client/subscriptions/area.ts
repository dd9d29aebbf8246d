// The subscription pages: plans and buying, the payment's confirmation, and the donation page.
// They are public and shown without the navigation bar.
import { defineArea } from '@/core/areas/area'

export default defineArea({
  name: 'subscriptions',
  pages: {
    subscription: () => import('./pages/SubscriptionPage.vue'),
    'subscription-confirmation': () => import('./pages/ConfirmationPage.vue'),
    'subscription-support-us': () => import('./pages/SupportUsPage.vue'),
  },
})
