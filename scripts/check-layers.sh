#!/usr/bin/env bash
# Checks the rule between the source folders: a folder includes only from
# itself and from the layers below it, never from a layer above or from a
# folder beside it; the Qt-free folders include no Qt. The layer order is read
# from docs/ARCHITECTURE.md (the block after "<!-- layer order -->", highest
# layer first, one layer a line; a line "no Qt: ..." names the Qt-free folders).
#
#   scripts/check-layers.sh [SOURCE_DIR]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
map=docs/ARCHITECTURE.md

# The lines of the block: from the marker's fence to the closing fence.
block=$(awk '/<!-- layer order -->/ { marked = 1; next }
             marked && /^```/ { if (inside) exit; inside = 1; next }
             inside { print }' "$map")
[[ -n $block ]] || { echo "$map: no layer order after <!-- layer order -->"; exit 1; }

# The sources: those git knows (tracked or new), else every one outside build folders.
sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- "$@"
  else
    find . -path './build*' -prune -o -type f -print | sed 's|^\./||' |
      while read -r f; do for p in "$@"; do [[ $f == $p ]] && { echo "$f"; break; }; done; done
  fi
}

declare -A rank=()
qt_free=()
layers=$(grep -v '^no Qt:' <<<"$block" | grep -c .)
level=$layers
while read -r line; do
  [[ -z $line ]] && continue
  if [[ $line == "no Qt:"* ]]; then
    read -ra qt_free <<<"${line#no Qt:}"
    continue
  fi
  for folder in $line; do rank[$folder]=$level; done
  level=$((level - 1))
done <<<"$block"

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

# Every folder with sources has its place.
for folder in $(sources '*.cpp' '*.h' '*.c' | grep / | cut -d/ -f1 | sort -u); do
  [[ -n ${rank[$folder]:-} ]] || fail "$folder/: not in the layer order of $map"
done

# Each include of a project folder, as file:line:folder.
while IFS=: read -r file line included; do
  own=${file%%/*}
  [[ $included == "$own" || -z ${rank[$own]:-} ]] && continue
  if ((rank[$included] >= rank[$own])); then
    fail "$file:$line: $own/ includes from $included/, which is not below it"
  fi
done < <(sources '*.cpp' '*.h' '*.c' |
  xargs grep -HnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][A-Za-z0-9_-]+/' |
  sed -E 's/#[[:space:]]*include[[:space:]]*["<]//; s|/$||' |
  awk -F: -v folders=" ${!rank[*]} " 'index(folders, " " $3 " ")')

for folder in "${qt_free[@]}"; do
  while IFS= read -r hit; do
    fail "$hit: $folder/ is free of Qt"
  done < <(sources "$folder/*.cpp" "$folder/*.h" |
    xargs grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q[A-Za-z]*>' || true)
done

if ((failures)); then
  echo "$failures include(s) against the layer order in $map"
  exit 1
fi
echo "layers: ${#rank[@]} folders in $layers layers, every include goes down"
