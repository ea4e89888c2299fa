#!/bin/bash
# The layer order as the linker sees it: an object file of a folder may need
# only symbols that its own folder or a folder below it defines
# (cmake/CheckLayers.cmake gives the order). A need the other way would
# stand in cmake/LinkExceptions.txt, with its reason; that list is empty and
# stays so, and an entry nothing needs is reported, to be removed.
#
# LinkLayers.sh <exceptions file> <object file>...
# The object files are those of the model, each under a folder named as the
# source folder it comes from.
set -euo pipefail
exceptions=$1
shift
layers="platform settings geometry recognition relations database document presentation"
nm_tool=${NM:-nm}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# One line a symbol: "D|U rank folder/file symbol", the folder of an object
# file being the one it lies in.
symbols() {
    "$nm_tool" -A "$@" "${objects[@]}" 2>/dev/null | awk -v layers="$layers" -v kind="$kind" '
        BEGIN { n = split(layers, name, " "); for (i = 1; i <= n; ++i) rank[name[i]] = i - 1 }
        {
            colon = index($0, ":"); path = substr($0, 1, colon - 1); rest = substr($0, colon + 1)
            m = split(path, part, "/"); folder = part[m - 1]; file = part[m]
            sub(/\.o$/, "", file)
            if (!(folder in rank)) next
            k = split(rest, w, " ")
            if (kind == "D" && (k != 3 || w[2] ~ /^[Nn]$/)) next
            print kind, rank[folder], folder "/" file, w[k]
        }'
}
objects=("$@")
{ kind=D symbols --defined-only; kind=U symbols -u; } > "$tmp/symbols"

# The lowest folder that defines each symbol; every need of a file on a
# folder above its own, as "file folder symbol".
awk -v layers="$layers" '
    BEGIN { n = split(layers, name, " ") }
    $1 == "D" { if (!($4 in low) || $2 < low[$4]) low[$4] = $2; next }
    { need[NR] = $0 }
    END {
        for (i in need) {
            split(need[i], p, " ")
            if ((p[4] in low) && low[p[4]] > p[2]) print p[3], name[low[p[4]] + 1], p[4]
        }
    }' "$tmp/symbols" | sort -u > "$tmp/upward"

# "file folder reason..." per line; # starts a comment line.
{ grep -Ev '^[[:space:]]*(#|$)' "$exceptions" || true; } | awk '{print $1, $2}' | sort -u > "$tmp/allowed"
awk '{print $1, $2}' "$tmp/upward" | sort -u > "$tmp/found"

status=0
while read -r file folder; do
    syms=$(awk -v f="$file" -v d="$folder" '$1 == f && $2 == d {print $3}' "$tmp/upward" | c++filt | head -3 | paste -sd ';' -)
    echo "$file needs symbols of $folder, a layer above its own: $syms"
    status=1
done < <(comm -23 "$tmp/found" "$tmp/allowed")
while read -r file folder; do
    echo "Link exception no longer needed, remove it from $exceptions: $file $folder"
done < <(comm -13 "$tmp/found" "$tmp/allowed")
[ $status -eq 0 ] && echo "every object file needs only its own layer and the layers below"
exit $status
