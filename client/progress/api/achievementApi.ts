// The public achievement calls. They carry the session's token when there is one, so the service
// fills in the player's own state and votes; the game record and statistics go without it.
import { apiRoots, commonHeaders, gameEndpoints, request } from '@/core/api'
import type { AchievementRecord, Comment, PlatformGroup } from '../list/types'

const url = (path: string) => apiRoots.game() + path
const listOf = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : [])

export type VoteChoice = 'is_type' | 'is_not_type'

export interface NewComment {
  content: string
  link_url?: string
  link_title?: string
}

export const achievementApi = {
  list: async (gameId: number | string, signal?: AbortSignal) =>
    listOf<PlatformGroup>(await request({ url: url(gameEndpoints.publicAchievements(gameId)), headers: commonHeaders(), signal })),
  one: (id: number | string) => request<AchievementRecord>({ url: url(gameEndpoints.achievement(id)), headers: commonHeaders() }),
  comments: async (id: number | string, query: { limit?: number; comment_type?: string } = {}) =>
    listOf<Comment>(await request({ url: url(gameEndpoints.achievementComments(id)), headers: commonHeaders(), query })),
  addComment: (id: number | string, body: NewComment) =>
    request<Comment>({ url: url(gameEndpoints.achievementComments(id)), method: 'POST', headers: commonHeaders(), body }),
  reply: (commentId: number, content: string) =>
    request({ url: url(gameEndpoints.replyToComment(commentId)), method: 'POST', headers: commonHeaders(), body: { content } }),
  remove: (commentId: number) => request({ url: url(gameEndpoints.deleteComment(commentId)), method: 'DELETE', headers: commonHeaders() }),
  vote: (commentId: number, commentType: string, choice: VoteChoice) =>
    request({
      url: url(gameEndpoints.commentTypeVote(commentId)),
      method: 'POST',
      headers: commonHeaders(),
      body: { comment_type: commentType, vote_choice: choice },
    }),
  withdraw: (commentId: number, commentType: string) =>
    request({
      url: url(gameEndpoints.commentTypeVote(commentId)),
      method: 'DELETE',
      headers: commonHeaders(),
      query: { comment_type: commentType },
    }),
}

export type AchievementApi = typeof achievementApi
