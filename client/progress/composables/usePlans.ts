// The achievement and add-on plans on the achievement list. Read once the list holds a platform;
// written as only the three plan fields, and only after the read succeeded, so a click never
// resets the rest of the record. Visitors who are not signed in make no call at all.
import { ref, shallowRef } from 'vue'
import { currentToken } from '@/core/stores/auth'
import { progressApi } from '../api/progressApi'

export function usePlans(gameId: () => number | null) {
  const platinum = ref('platinum_not_set')
  const dlc = ref('dlc_not_set')
  const reason = ref('')
  const loaded = ref(false)
  const loading = ref(false)
  const saving = ref(false)
  const saveError = shallowRef<unknown>(null)
  let requested = false

  async function read() {
    const id = gameId()
    if (id === null || !currentToken() || requested) return
    requested = true
    loading.value = true
    try {
      const record = (await progressApi.readDetails(id)) as Record<string, unknown> | null
      platinum.value = typeof record?.game_platinum === 'string' ? record.game_platinum : 'platinum_not_set'
      dlc.value = typeof record?.game_dlc === 'string' ? record.game_dlc : 'dlc_not_set'
      reason.value = typeof record?.game_not_platinum_reason === 'string' ? record.game_not_platinum_reason : ''
      loaded.value = true
    } catch (error) {
      console.error('Не удалось загрузить планы по игре', error)
      requested = false
    } finally {
      loading.value = false
    }
  }

  async function save(change: { platinum?: string; dlc?: string; reason?: string }) {
    const id = gameId()
    if (id === null || !loaded.value) return
    const before = { platinum: platinum.value, dlc: dlc.value, reason: reason.value }
    if (change.platinum !== undefined) platinum.value = change.platinum
    if (change.dlc !== undefined) dlc.value = change.dlc
    if (change.reason !== undefined) reason.value = change.reason
    saving.value = true
    saveError.value = null
    try {
      const record = (await progressApi.saveDetails({
        game_id: id,
        game_platinum: platinum.value,
        game_dlc: dlc.value,
        game_not_platinum_reason: reason.value,
      })) as Record<string, unknown> | null
      if (record && typeof record.game_platinum === 'string') platinum.value = record.game_platinum
      if (record && typeof record.game_dlc === 'string') dlc.value = record.game_dlc
      if (record && typeof record.game_not_platinum_reason === 'string') reason.value = record.game_not_platinum_reason
    } catch (error) {
      console.error('Не удалось сохранить планы по игре', error)
      saveError.value = error
      platinum.value = before.platinum
      dlc.value = before.dlc
      reason.value = before.reason
      throw error
    } finally {
      saving.value = false
    }
  }

  return { platinum, dlc, reason, loaded, loading, saving, saveError, read, save }
}
