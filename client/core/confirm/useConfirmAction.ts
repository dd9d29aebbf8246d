// Every delete and every step that cannot be undone asks first, in the same words. The dialog
// itself is the widget set's, drawn by the layout from the first question on.
import { useConfirm } from 'primevue/useconfirm'
import { whenOverlayReady } from '../ui/overlays'

export interface ConfirmOptions {
  message: string
  header?: string
  acceptLabel?: string
  rejectLabel?: string
  /** The accept button in the danger colour (deletes). */
  danger?: boolean
}

export const CONFIRM_TEXTS = {
  header: 'Подтверждение',
  deleteHeader: 'Удаление',
  accept: 'Подтвердить',
  delete: 'Удалить',
  reject: 'Отмена',
} as const

/** "Удалить {what}? Это действие нельзя отменить." */
export function deleteMessage(what: string): string {
  return `Удалить ${what}? Это действие нельзя отменить.`
}

export function useConfirmAction() {
  const confirm = useConfirm()

  /** Resolves true when the user accepts, false when they decline or close the dialog. */
  function ask(options: ConfirmOptions): Promise<boolean> {
    return new Promise((resolve) => {
      let answered = false
      const answer = (value: boolean) => {
        if (answered) return
        answered = true
        resolve(value)
      }
      void whenOverlayReady('confirm').then(() =>
        confirm.require({
          message: options.message,
          header: options.header ?? CONFIRM_TEXTS.header,
          icon: options.danger ? 'fa-solid fa-triangle-exclamation' : 'fa-solid fa-circle-question',
          acceptProps: { label: options.acceptLabel ?? CONFIRM_TEXTS.accept, severity: options.danger ? 'danger' : undefined },
          rejectProps: { label: options.rejectLabel ?? CONFIRM_TEXTS.reject, severity: 'secondary', outlined: true },
          accept: () => answer(true),
          reject: () => answer(false),
          onHide: () => answer(false),
        }),
      )
    })
  }

  /** Asks before deleting `what` ("ключ", "комментарий", …). */
  function confirmDelete(what: string): Promise<boolean> {
    return ask({ header: CONFIRM_TEXTS.deleteHeader, message: deleteMessage(what), acceptLabel: CONFIRM_TEXTS.delete, danger: true })
  }

  /** Asks before a step that cannot be undone. */
  function confirmIrreversible(message: string, acceptLabel: string = CONFIRM_TEXTS.accept): Promise<boolean> {
    return ask({ message, acceptLabel, danger: true })
  }

  return { ask, confirmDelete, confirmIrreversible }
}
