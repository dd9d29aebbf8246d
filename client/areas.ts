// The areas of the client, in the order their menu entries, badges and start-up hooks are taken.
// Adding an area: a new folder with an `area.ts` entry module, and one line here.
import type { Area } from './core/areas/area'
import admin from './admin/area'
import dashboard from './dashboard/area'
import gamers from './gamers/area'
import games from './games/area'
import library from './library/area'
import notifications from './notifications/area'
import profile from './profile/area'
import progress from './progress/area'
import publicPages from './public/area'
import social from './social/area'
import subscriptions from './subscriptions/area'

export const areas: readonly Area[] = [admin, games, progress, library, social, notifications, publicPages, dashboard, subscriptions, profile, gamers]
