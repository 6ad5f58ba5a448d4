#!/usr/bin/env bash
# Fails when tracked or new files mention the design documents this code was written from:
# code, comments, tests and file names speak only of the program itself.
set -euo pipefail
cd "$(dirname "$0")/.."
word="speci""fication"
pattern="Part [0-9]+\.[0-9]+|piece-0[0-9]|[Ss]${word#s}"
files=$(git ls-files --cached --others --exclude-standard | grep -v '^scripts/check-wording\.sh$' || true)
status=0
if [ -n "$files" ]; then
  if echo "$files" | grep -nE "$pattern"; then
    echo "check-wording: file names above mention the design documents" >&2
    status=1
  fi
  if echo "$files" | tr '\n' '\0' | xargs -0 grep -nIE "$pattern" -- 2>/dev/null; then
    echo "check-wording: the lines above mention the design documents" >&2
    status=1
  fi
fi
exit $status
