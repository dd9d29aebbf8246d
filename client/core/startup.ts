// Work that must finish between attaching the stores and the first navigation (the notification
// channel's start-up registers here). Tasks run in the order they were registered; a failing task
// is reported and does not keep the client from starting.
type StartupTask = () => Promise<void> | void

const tasks: Array<{ name: string; run: StartupTask }> = []

export function registerStartupTask(name: string, run: StartupTask): void {
  tasks.push({ name, run })
}

export async function runStartupTasks(): Promise<void> {
  for (const task of tasks) {
    try {
      await task.run()
    } catch (error) {
      console.error(`Start-up task "${task.name}" failed`, error)
    }
  }
}
