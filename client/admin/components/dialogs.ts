// What the editor's dialogs share: the maximise button, which the widget set leaves unnamed.
export const MAXIMIZE_BUTTON = { severity: 'secondary', text: true, rounded: true, 'aria-label': 'Развернуть на весь экран' } as const
