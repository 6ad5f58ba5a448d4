#!/usr/bin/env bash
# Fails when tracked or new files mention the design documents this code was written from:
# code, comments, tests and file names speak only of the program itself.
set -euo pipefail
cd "$(dirname "$0")/.."
word="speci""fication"
pattern="Part [0-9]+\.[0-9]+|piece-0[0-9]|[Ss]${word#s}"
# Without git (a bare root, an unpacked archive) every file outside the build folders is read.
if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  listed=$(git ls-files --cached --others --exclude-standard)
else
  listed=$(find . -path ./build -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||')
fi
files=$(echo "$listed" | grep -v '^scripts/check-wording\.sh$' || true)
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
