// The notification start-up of the client: it runs once before the first navigation, after the
// stores restored their state. The live channel (and, inside the desktop shell, the device
// registration) follows the session from here on.
import { startNotificationChannel } from './channel'

export async function startNotifications(): Promise<void> {
  await startNotificationChannel()
}
