/** The body class of the dark theme; the widget set keys its dark colours on it too. */
export const DARK_THEME_CLASS = 'black-theme'
