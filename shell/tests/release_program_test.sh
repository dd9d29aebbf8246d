#!/usr/bin/env bash
# The release program against the test program: automation and the test probe exist only in the
# latter, and the release program exports no symbols of its own.
set -euo pipefail
release=$1
automation=$2
status=0

# What an executable must export: the start-up symbols and the data of shared libraries copied into
# it (copy relocations: stdout, environ and its alias, vtables, …), which the libraries use from there.
allowed='^(environ|_start|_IO_stdin_used|__bss_start|_edata|_end|_init|_fini|__data_start|data_start|__dso_handle)$'
copied=$(objdump -R "$release" | awk '$2 == "R_X86_64_COPY" || $2 == "R_AARCH64_COPY" {sub(/@.*/, "", $3); print $3}')
exported=$(nm -D --defined-only "$release" | awk '{sub(/@.*/, "", $NF); print $NF}')
unexpected=$(grep -Ev "$allowed" <<<"$exported" | grep -Fvx -f <(printf '%s\n' $copied) || true)
if [[ -n "$unexpected" ]]; then
  echo "the release program exports $(wc -l <<<"$unexpected") symbols of its own, for example:"
  head -20 <<<"$unexpected"
  status=1
fi

for marker in webkit_web_context_set_automation_allowed automation-started VANTOR_TEST_PROBE_SCRIPT \
              vantor-probe VANTOR_TEST_UPDATE_ENDPOINT VANTOR_TEST_SIGN_ON_ORIGINS; do
  if ! grep -aq -- "$marker" "$automation"; then
    echo "the test program lacks \"$marker\": this check no longer looks for the right thing"
    status=1
  fi
  if grep -aq -- "$marker" "$release"; then
    echo "the release program contains \"$marker\""
    status=1
  fi
done
exit $status
