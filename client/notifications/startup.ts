// The notification start-up of the client: it runs once before the first navigation, after the
// stores restored their state. The live channel and the desktop device registration start here;
// until they exist there is nothing to start.
export async function startNotifications(): Promise<void> {}
