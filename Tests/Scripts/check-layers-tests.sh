#!/usr/bin/env bash
# scripts/check-layers.sh on a copy of the tree: the copy as it is passes, and each planted
# fault fails with the line that names it.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
check=${CHECK_LAYERS:-$repo/scripts/check-layers.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts"
cp -r "$repo/Sources" "$work/"
cp "$repo/scripts/layers.txt" "$work/scripts/"
cp "$check" "$work/scripts/check-layers.sh"
cp "$work/scripts/layers.txt" "$work/layers.txt.orig"

run() { bash "$work/scripts/check-layers.sh" "$work" 2>&1; }

failures=0
if ! out=$(run); then
  printf 'FAIL the unchanged tree: the check fails\n%s\n' "$out"
  failures=1
fi

# Each case: what it plants, the file it adds with one line, an edge it adds to layers.txt,
# and what the check's report must say.
cases=(
  'relative include|Sources/QuilloraCore/Support/Planted.cpp|#include "../Storage/CaptureItem.h"||(Core/Support -> Core/Storage)'
  'relative include beside the app|Sources/QuilloraApp/Widgets/Planted.cpp|#include "../Shell/Program.h"||(Widgets -> Shell)'
  'angle include|Sources/QuilloraApp/Widgets/Planted.cpp|#include <Shell/Program.h>||(Widgets -> Shell)'
  'angle include into the core|Sources/QuilloraCore/Models/Planted.cpp|#include <Storage/CaptureItem.h>||(Core/Models -> Core/Storage)'
  'sub-folder cycle|Sources/QuilloraApp/Capture/Panels/Planted.cpp|#include "Capture/Selection/SelectionOverlayView.h"|Capture/Panels -> Capture/Selection|cycle: '
  'folder without a node|Sources/QuilloraApp/Capture/Planted/Planted.cpp|int planted = 0;||Capture/Planted   (a folder of sources'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name file line edge expected <<<"$entry"
  cp "$work/layers.txt.orig" "$work/scripts/layers.txt"
  [ -z "$edge" ] || echo "$edge" >>"$work/scripts/layers.txt"
  mkdir -p "$(dirname "$work/$file")"
  echo "$line" >"$work/$file"
  if out=$(run); then
    printf 'FAIL %s: the check passes\n' "$name"
    failures=1
  elif [[ $out != *"$expected"* ]]; then
    printf 'FAIL %s: the report does not say "%s"\n%s\n' "$name" "$expected" "$out"
    failures=1
  else
    printf 'ok   %s\n' "$name"
  fi
  rm "$work/$file"
  rmdir --ignore-fail-on-non-empty "$(dirname "$work/$file")"
done
exit $failures
