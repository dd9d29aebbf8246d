// Seeds the demo data once per test run; every test service starts from a copy of this file,
// which keeps each start fast while still running against a real, fully seeded SQLite file.
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import type { TestProject } from 'vitest/node'
import { buildDatabase } from '../../src/db/open.js'

declare module 'vitest' {
  export interface ProvidedContext {
    templateDb: string
    templateSeededAt: number
  }
}

export default function setup(project: TestProject) {
  const dir = mkdtempSync(path.join(tmpdir(), 'vantor-service-template-'))
  const file = path.join(dir, 'vantor.sqlite')
  const nowMs = Date.now()
  buildDatabase(file, { seed: 1, nowMs })
  project.provide('templateDb', file)
  project.provide('templateSeededAt', nowMs)
  return () => rmSync(dir, { recursive: true, force: true })
}
