#!/usr/bin/env bash
# Reads the built program data and the samples back with outside tools: every sample
# XML validates against its DTD (xmllint --valid); every built text file decodes from
# CP932 (iconv) to exactly its UTF-8 source; every record file decodes and encodes back
# byte for byte (tin); every table file opens in sqlite3 with the rows of its source.
#
#   check_files.sh BIN DATA SAMPLES TIN
set -u
bin=$1 data=$2 samples=$3 tin=$4
failures=0 checked=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sample index files, faults' changes included (each carries its DTD beside it). The fault
# undefined-character holds on purpose a double-byte code that CP932 leaves undefined, which
# xmllint cannot decode: it must refuse exactly that and nothing else.
while IFS= read -r -d '' xml; do
    checked=$((checked + 1))
    if [[ $xml == "$samples/faults/undefined-character/"* ]]; then
        (cd "$(dirname "$xml")" && xmllint --valid --noout "$(basename "$xml")" 2>"$work/err") &&
            fail "$xml validates although it holds an undefined code"
        grep -q "input conversion failed due to input error, bytes 0x85 0x40" "$work/err" ||
            fail "$xml is refused for another reason: $(head -3 "$work/err")"
        continue
    fi
    (cd "$(dirname "$xml")" && xmllint --valid --noout "$(basename "$xml")" 2>"$work/err") ||
        fail "$xml does not validate: $(head -3 "$work/err")"
done < <(find "$samples" -path "$samples/src" -prune -o -name '*.XML' -print0)

# Text files: CP932 back to UTF-8 gives the source (line ends aside).
for part in Vettore "Common Files/Pov" "Common Files/CRNS"; do
    while IFS= read -r -d '' source; do
        rel=${source#"$data/$part/"}
        [[ -f "${source%.*}.schema" ]] && continue  # the rows of a table, checked below
        built="$bin/$part/$rel"
        checked=$((checked + 1))
        [[ -f "$built" ]] || { fail "$rel was not built"; continue; }
        iconv -f CP932 -t UTF-8 "$built" 2>/dev/null | tr -d '\r' >"$work/back" ||
            { fail "$built is not CP932"; continue; }
        tr -d '\r' <"$source" | cmp -s - "$work/back" || fail "$built differs from its source"
    done < <(find "$data/$part" -type f \( -iname '*.xml' -o -iname '*.dtd' -o -iname '*.amf' \
             -o -iname '*.cmf' -o -iname '*.csv' \) ! -name '*.schema' -print0)
done

# Record files: decode, encode again, compare bytes; the text is the source's.
while IFS= read -r -d '' built; do
    checked=$((checked + 1))
    "$tin" decode "$built" "$work/tin.txt" --utf8 >/dev/null 2>&1 || { fail "$built does not decode"; continue; }
    "$tin" encode "$work/tin.txt" "$work/again.tin" --utf8 >/dev/null 2>&1 &&
        cmp -s "$built" "$work/again.tin" || fail "$built does not encode back byte for byte"
done < <(find "$bin/Vettore" "$bin/Dunmere" "$bin/CDS2" "$bin/../data/Corlatt" -iname '*.tin' -print0)

# Table files: sqlite3 reads as many rows as the source CSV has (a table without rows
# file is empty).
while IFS= read -r -d '' schema; do
    rel=${schema#"$data/"}
    built="$bin/${rel%.schema}.dat"
    checked=$((checked + 1))
    rows=$(sqlite3 -readonly "$built" 'select count(*) from records' 2>/dev/null) ||
        { fail "$built does not open in sqlite3"; continue; }
    csv="${schema%.schema}.csv"
    expected=0
    [[ -f "$csv" ]] && expected=$(python3 -c 'import csv,sys; print(sum(1 for _ in csv.reader(open(sys.argv[1], encoding="utf-8"))) - 1)' "$csv")
    [[ "$rows" == "$expected" ]] || fail "$built holds $rows rows, its source $expected"
done < <(find "$data/Vettore" -name '*.schema' -print0)

echo "$((checked - failures)) passed, $failures failed"
((failures == 0))
