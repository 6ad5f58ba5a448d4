#!/usr/bin/env bash
# Fails when a source reaches past its layer: the core includes no widgets and no display
# server, every folder holding sources is a node scripts/layers.txt names, every include between
# two nodes is an edge it allows, and the allowed edges run in no cycle.
# Usage: check-layers.sh [ROOT] (the checkout by default).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
status=0

if grep -rnE '#[[:space:]]*include[[:space:]]*[<"](QtWidgets|QWidget|QApplication|xcb/|X11/|wayland-)' Sources/QuilloraCore; then
  echo "check-layers: the core includes widgets or a display server above" >&2
  status=1
fi

# The node of a folder: Core and Core/<folder> for the core, App for the files beside main.cpp,
# the folder's path below Sources/QuilloraApp for the rest. Sets REPLY.
node() {
  case $1 in
  Sources/QuilloraCore) REPLY=Core ;;
  Sources/QuilloraCore/*) REPLY=Core/${1#Sources/QuilloraCore/} ;;
  Sources/QuilloraApp) REPLY=App ;;
  Sources/QuilloraApp/*) REPLY=${1#Sources/QuilloraApp/} ;;
  *) REPLY="" ;;
  esac
}

# "node NAME" for every folder holding sources, then "From To file: include" for every include
# that names a file of another node. As the compiler does, a quoted include is looked up beside
# its file first ("../Panels/X.h" included), then like an angle one: the app against its own tree,
# then the core's; the core only against its own. An angle include is ours when its first folder
# is one of ours.
edges() {
  find Sources \( -name '*.cpp' -o -name '*.h' \) -printf '%h\n' | sort -u | while IFS= read -r dir; do
    node "$dir"
    echo "node $REPLY"
  done
  grep -rnoE --include='*.cpp' --include='*.h' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]+"|<[^>]+>)' Sources | while IFS= read -r hit; do
    local file=${hit%%:*}
    local included=${hit#*include}
    included=${included#"${included%%[\"<]*}"}
    local quote=${included:0:1}
    included=${included:1:${#included}-2}
    local roots=()
    case $file in
    Sources/QuilloraApp/*) roots=(Sources/QuilloraApp Sources/QuilloraCore) ;;
    *) roots=(Sources/QuilloraCore) ;;
    esac
    local target="" root
    if [ "$quote" = '"' ] && [ -f "${file%/*}/$included" ]; then
      target=${file%/*}/$included
      case /$target/ in
      */./* | */../*) target=$(realpath -ms --relative-to=. "$target") ;;
      esac
    elif [ "$quote" = '"' ] || [[ $included == */* ]]; then
      for root in "${roots[@]}"; do
        if [ -f "$root/$included" ]; then
          target=$root/$included
          break
        fi
      done
    fi
    [ -n "$target" ] || continue
    local from to
    node "${file%/*}"
    from=$REPLY
    node "${target%/*}"
    to=$REPLY
    local line=${hit#*:}
    [ -n "$to" ] && [ "$from" != "$to" ] && echo "$from $to $file:${line%%:*}: $included"
  done
}

if ! edges | awk '
  # Whether node x is name a or lies below it.
  function within(x, a) { return x == a || index(x, a "/") == 1 }
  # Whether the rule "a -> b" lets node x include node y: a name covers the folders below it,
  # except in a rule between a folder and one below it, which names those two alone.
  function covers(a, b, x, y) {
    if (within(a, b) || within(b, a)) return x == a && y == b
    return within(x, a) && within(y, b)
  }
  function allowed(x, y,    r) {
    for (r = 1; r <= rules; r++) if (covers(from[r], to[r], x, y)) return 1
    return 0
  }
  FNR == NR {
    sub(/#.*/, "")
    if ($0 ~ /^\[allowed\]/) { section = "allowed"; next }
    if (NF == 0) next
    if (NF != 3 || $2 != "->" || section == "") { printf "scripts/layers.txt: not an edge: %s\n", $0; bad = 1; next }
    from[++rules] = $1
    to[rules] = $3
    named[$1] = 1
    named[$3] = 1
    next
  }
  $1 == "node" {
    nodes[$2] = 1
    if (!($2 in named)) { printf "%s   (a folder of sources scripts/layers.txt names no node for)\n", $2; bad = 1 }
    next
  }
  {
    if (!allowed($1, $2)) {
      line = $0
      sub(/^[^ ]+ [^ ]+ /, "", line)
      printf "%s   (%s -> %s)\n", line, $1, $2
      unlisted = 1
    }
  }
  # Depth-first search over the allowed edges between nodes: a grey node reached again closes a cycle.
  function visit(n,    list, count, i, j, m, start) {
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
    for (name in named) {
      found = 0
      for (n in nodes) if (within(n, name)) found = 1
      if (!found) { printf "scripts/layers.txt: %s names no folder of sources\n", name; bad = 1 }
    }
    for (x in nodes) for (y in nodes) if (x != y && allowed(x, y)) out[x] = out[x] " " y
    if (unlisted) print "check-layers: the includes above cross nodes along edges scripts/layers.txt does not allow" > "/dev/stderr"
    for (n in nodes) if (state[n] == 0) visit(n)
    if (cyclic) print "check-layers: the allowed edges in scripts/layers.txt run in a cycle" > "/dev/stderr"
    exit (bad || unlisted || cyclic) ? 1 : 0
  }
' scripts/layers.txt -; then
  status=1
fi
exit $status
