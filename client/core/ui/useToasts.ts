// Short notices of the pages ("Сохранено", a failed save). The notice waits for the layout's
// toast host, which is drawn on the first notice (see overlays.ts).
import type { ToastMessageOptions } from 'primevue/toast'
import { useToast } from 'primevue/usetoast'
import { whenOverlayReady } from './overlays'

export function useToasts() {
  const toast = useToast()
  return {
    add(message: ToastMessageOptions): void {
      void whenOverlayReady('toast').then(() => toast.add(message))
    },
  }
}
