// Conversations, messages, uploads and uploaded pictures.
import { overlong, type RouteFamily } from './family.js'

export const chat: RouteFamily = {
  name: 'chat',
  bodyRoutes: [
    {
      method: 'POST',
      path: () => '/api/chat/threads/create/',
      wrongType: { thread_type: 'GROUP', name: 'g', participant_ids: ['2', '3'] },
      missing: { name: 'g', participant_ids: [2, 3] },
      tooLong: { thread_type: 'GROUP', name: 'n'.repeat(101), participant_ids: [2, 3] },
    },
    {
      method: 'POST',
      path: () => '/api/chat/messages/send/',
      wrongType: { thread_id: '1', content: 'x' },
      missing: { content: 'x' },
      tooLong: { thread_id: 1, content: overlong },
    },
  ],
  addresses: [
    ['GET', '/api/chat/threads/abc/', 404],
    ['GET', '/api/chat/threads/1/messages/?limit=0', 400],
    ['GET', '/api/chat/threads/1/messages/?offset=-1', 400],
    ['GET', '/api/chat/threads/1/messages/?limit=ten', 400],
    ['GET', '/api/chat/threads/1/messages/?offset=1&offset=2', 400],
    ['POST', '/api/chat/messages/abc/mark-read/', 404],
    ['POST', '/api/chat/messages/99999999/mark-read/', 404],
    ['POST', '/api/chat/messages/upload-image/', 415],
    ['POST', '/api/chat/messages/upload-gif/', 415],
    ['GET', '/media/chat/..%2Fdb.sqlite', 404],
    ['GET', '/media/chat/0123456789abcdef0123456789abcdef.png', 404],
  ],
}
