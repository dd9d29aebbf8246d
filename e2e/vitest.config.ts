import { defineConfig } from 'vitest/config'

// Every end-to-end file starts the local service on the fixed ports the client build points at,
// so files must never overlap: one worker, no file parallelism, no test concurrency.
export default defineConfig({
  test: {
    include: ['tests/**/*.e2e.test.ts'],
    fileParallelism: false,
    maxWorkers: 1,
    sequence: { concurrent: false },
    testTimeout: 120_000,
    hookTimeout: 180_000,
    teardownTimeout: 60_000,
    reporters: ['default'],
  },
})
