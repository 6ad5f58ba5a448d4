#!/usr/bin/env bash
# Fails when a source reaches past its layer: the core includes no widgets and no display
# server, and every include between two folders is an edge scripts/layers.txt allows, with no
# cycle among the allowed edges.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

if grep -rnE '#include <(QtWidgets|QWidget|QApplication|xcb/|X11/|wayland-)' Sources/QuilloraCore; then
  echo "check-layers: the core includes widgets or a display server above" >&2
  status=1
fi

# The node a source file belongs to: the core, main.cpp, a top-level app folder, or a folder of
# Platform (a backend, the null and Qt ones, the loader).
node() {
  case $1 in
  Sources/QuilloraCore/*) echo Core ;;
  Sources/QuilloraApp/Platform/*/*)
    local rest=${1#Sources/QuilloraApp/}
    echo "${rest%/*}" ;;
  Sources/QuilloraApp/*/*)
    local rest=${1#Sources/QuilloraApp/}
    echo "${rest%%/*}" ;;
  Sources/QuilloraApp/*) echo App ;;
  esac
}

# "From To file: include" for every include that names a file of another node. The app resolves
# a path against its own tree first, then the core's; the core only against its own.
edges() {
  grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+"' Sources | while IFS= read -r hit; do
    local file=${hit%%:*}
    local included=${hit#*\"}
    included=${included%\"}
    local target=""
    case $file in
    Sources/QuilloraApp/*) [ -f "Sources/QuilloraApp/$included" ] && target="Sources/QuilloraApp/$included" ;;
    esac
    if [ -z "$target" ] && [ -f "Sources/QuilloraCore/$included" ]; then
      target="Sources/QuilloraCore/$included"
    fi
    [ -n "$target" ] || continue
    local from to
    from=$(node "$file")
    to=$(node "$target")
    [ "$from" = "$to" ] || echo "$from $to ${hit%%:#*}: $included"
  done
}

if ! edges | awk '
  FNR == NR {
    sub(/#.*/, "")
    if ($0 ~ /^\[allowed\]/) { section = "allowed"; next }
    if (NF == 0) next
    if (NF != 3 || $2 != "->" || section == "") { printf "scripts/layers.txt: not an edge: %s\n", $0; bad = 1; next }
    kind[$1 " " $3] = section
    out[$1] = out[$1] " " $3
    next
  }
  {
    edge = $1 " " $2
    if (!(edge in kind)) {
      line = $0
      sub(/^[^ ]+ [^ ]+ /, "", line)
      printf "%s   (%s -> %s)\n", line, $1, $2
      unlisted = 1
    }
  }
  # Depth-first search over the allowed edges: a grey node reached again closes a cycle.
  function visit(n,    list, count, i, m) {
    state[n] = 1
    path[++depth] = n
    count = split(out[n], list, " ")
    for (i = 1; i <= count; i++) {
      m = list[i]
      if (state[m] == 1) {
        printf "cycle:"
        for (j = 1; j <= depth; j++) if (path[j] == m) start = j
        for (j = start; j <= depth; j++) printf " %s ->", path[j]
        printf " %s\n", m
        cyclic = 1
      } else if (state[m] == 0) visit(m)
    }
    depth--
    state[n] = 2
  }
  END {
    if (unlisted) print "check-layers: the includes above cross folders along edges scripts/layers.txt does not allow" > "/dev/stderr"
    for (n in out) if (state[n] == 0) visit(n)
    if (cyclic) print "check-layers: the allowed edges in scripts/layers.txt run in a cycle" > "/dev/stderr"
    exit (bad || unlisted || cyclic) ? 1 : 0
  }
' scripts/layers.txt -; then
  status=1
fi
exit $status
