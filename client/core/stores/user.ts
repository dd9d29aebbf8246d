import { defineStore } from 'pinia'
import { ref } from 'vue'

/** The fields of GET "user/" that the core reads; feature pages read more. */
export interface UserRecord {
  id?: number
  user_id?: number
  name?: string
  nickname?: string
  is_staff?: boolean
  avatar?: string | null
  avatar_url?: string | null
  xbox_img?: string | null
  ps_img?: string | null
  steam_img?: string | null
  nightmode?: boolean
  user_configs?: Record<string, unknown> | null
  subscription_info?: { id?: number | null; subscription_type?: string | null } | null
  is_public?: boolean
  steam_key?: unknown
  [field: string]: unknown
}

export const useUserStore = defineStore(
  'user',
  () => {
    const user = ref<UserRecord>({})

    // The record is persisted: a Steam Web API key is reduced to the mark that one is stored.
    function setUser(record: UserRecord) {
      user.value = 'steam_key' in record ? { ...record, steam_key: Boolean(record.steam_key) } : record
    }

    function $reset() {
      user.value = {}
    }

    return { user, setUser, $reset }
  },
  { persist: { storage: 'localStorage' } },
)
