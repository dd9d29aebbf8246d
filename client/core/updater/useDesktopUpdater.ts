// The update banner's state and operations. Inside the desktop shell it asks the shell's updater
// (loaded on first use, not at page start); elsewhere every operation does nothing.
import { ref, type Ref } from 'vue'
import { detectDesktopShell } from '../configs/desktopShell'
import type { DownloadEvent, Update } from '../desktop/updater'

export interface UpdaterModule {
  check(): Promise<Pick<Update, 'version' | 'body' | 'downloadAndInstall' | 'close'> | null>
}
export interface ProcessModule {
  relaunch(): Promise<void>
}

export interface DesktopUpdaterOptions {
  isDesktopShell?: boolean
  loadUpdater?: () => Promise<UpdaterModule>
  loadProcess?: () => Promise<ProcessModule>
  logger?: Pick<Console, 'warn' | 'error'>
}

export interface DesktopUpdater {
  updateAvailable: Ref<boolean>
  updateVersion: Ref<string>
  updateNotes: Ref<string>
  isChecking: Ref<boolean>
  isDownloading: Ref<boolean>
  /** Whole percent, 0 to 100. */
  downloadProgress: Ref<number>
  checkForUpdates: () => Promise<void>
  installUpdate: () => Promise<void>
  dismissUpdate: () => void
}

export function useDesktopUpdater(options: DesktopUpdaterOptions = {}): DesktopUpdater {
  const {
    isDesktopShell = detectDesktopShell(),
    loadUpdater = () => import('../desktop/updater'),
    loadProcess = () => import('../desktop/process'),
    logger = console,
  } = options

  const updateAvailable = ref(false)
  const updateVersion = ref('')
  const updateNotes = ref('')
  const isChecking = ref(false)
  const isDownloading = ref(false)
  const downloadProgress = ref(0)

  // The shell keeps each found update until it is released; this banner needs only its texts.
  function release(update: { close(): Promise<void> }) {
    update.close().catch(() => {})
  }

  async function checkForUpdates(): Promise<void> {
    if (!isDesktopShell) return
    isChecking.value = true
    try {
      const { check } = await loadUpdater()
      const update = await check()
      if (update) {
        updateAvailable.value = true
        updateVersion.value = update.version
        updateNotes.value = update.body ?? ''
        release(update)
      }
    } catch (error) {
      logger.warn('[updater] Check failed:', error)
    } finally {
      isChecking.value = false
    }
  }

  async function installUpdate(): Promise<void> {
    if (!isDesktopShell) return
    isDownloading.value = true
    // A retry after a failed download starts again from nothing.
    downloadProgress.value = 0
    try {
      // Checked again: the offer may have changed since the banner appeared.
      const { check } = await loadUpdater()
      const update = await check()
      if (!update) return
      let total = 0
      let received = 0
      try {
        await update.downloadAndInstall((event: DownloadEvent) => {
          switch (event.event) {
            case 'Started':
              total = event.data.contentLength ?? 0
              break
            case 'Progress':
              received += event.data.chunkLength
              if (total > 0) downloadProgress.value = Math.min(100, Math.round((received / total) * 100))
              break
            case 'Finished':
              downloadProgress.value = 100
              break
          }
        })
      } catch (error) {
        release(update)
        throw error
      }
      const { relaunch } = await loadProcess()
      await relaunch()
    } catch (error) {
      logger.error('[updater] Install failed:', error)
    } finally {
      isDownloading.value = false
    }
  }

  function dismissUpdate(): void {
    if (!isDesktopShell) return
    updateAvailable.value = false
  }

  return {
    updateAvailable,
    updateVersion,
    updateNotes,
    isChecking,
    isDownloading,
    downloadProgress,
    checkForUpdates,
    installUpdate,
    dismissUpdate,
  }
}
