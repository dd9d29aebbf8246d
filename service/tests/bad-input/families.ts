// Every route family of the service. A new family adds its file beside this one and a line here.
import { admin } from './admin.js'
import { adminOps } from './admin-ops.js'
import { adminUsers } from './admin-users.js'
import { chat } from './chat.js'
import { core } from './core.js'
import type { RouteFamily } from './family.js'
import { friends } from './friends.js'
import { gamers } from './gamers.js'
import { notifications } from './notifications.js'
import { payments } from './payments.js'
import { progress } from './progress.js'
import { waitlist } from './waitlist.js'

export const families: readonly RouteFamily[] = [core, admin, adminOps, adminUsers, waitlist, friends, chat, progress, payments, gamers, notifications]
