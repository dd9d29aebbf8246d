// Adds up the JUnit (ctest) and JSON (vitest) result files of one test run into the closing line.
import { readdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'

const dir = process.argv[2]
let passed = 0
let failed = 0
let skipped = 0

for (const file of readdirSync(dir)) {
  const text = readFileSync(join(dir, file), 'utf8')
  if (file.endsWith('.json')) {
    const report = JSON.parse(text)
    passed += report.numPassedTests ?? 0
    failed += report.numFailedTests ?? 0
    // A file that fails before its tests run (a crash in set-up) fails no test, but is a failure.
    for (const file of report.testResults ?? []) {
      const anyFailedTest = (file.assertionResults ?? []).some((t) => t.status === 'failed')
      if (file.status === 'failed' && !anyFailedTest) failed++
    }
    skipped += (report.numPendingTests ?? 0) + (report.numTodoTests ?? 0)
  } else if (file.endsWith('.xml')) {
    for (const match of text.matchAll(/<testcase\b[^>]*?(\/>|>([\s\S]*?)<\/testcase>)/g)) {
      const body = match[2] ?? ''
      const status = /status="(\w+)"/.exec(match[0])?.[1]
      if (/<(failure|error)\b/.test(body) || status === 'fail') failed++
      else if (/<skipped\b/.test(body) || status === 'notrun' || status === 'disabled') skipped++
      else passed++
    }
  }
}

console.log(`${passed} passed, ${failed} failed` + (skipped ? `, ${skipped} skipped` : ''))
process.exit(failed > 0 ? 1 : 0)
