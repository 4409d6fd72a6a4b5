#!/usr/bin/env bash
# Imports every SVG of an icon theme that Debian ships (Adwaita by default). Each file must either
# convert and survive write, read, write byte for byte (the import's text equals what canon makes
# of it), or be refused with one of the converter's own reasons (status 2). Anything else (a
# crash, a failure of another kind, a reason the converter does not give) fails the run.
#
# usage: tests/corpus/import_icons.sh path/to/nestrel-cli [theme-folder]
set -euo pipefail

cli=$(realpath "${1:?usage: import_icons.sh path/to/nestrel-cli [theme-folder]}")
theme=${2:-/usr/share/icons/Adwaita}
[ -x "$cli" ] || { echo "not an executable: $cli" >&2; exit 1; }
[ -d "$theme" ] || { echo "no icon theme at $theme (package adwaita-icon-theme)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# First the command's own contract, on small files of known outcome.
contract_failures=0
check() {  # check NAME WANT_STATUS WANT_STDERR_PREFIX -- command...
  local name=$1 want_status=$2 want_err=$3 status=0
  shift 4
  "$@" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" != "$want_status" ] || [[ $(cat "$work/err") != "$want_err"* ]]; then
    printf 'FAIL %s: status %s (want %s), stderr %q\n' "$name" "$status" "$want_status" \
      "$(cat "$work/err")" >&2
    contract_failures=$((contract_failures + 1))
  fi
}
svg_head="<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
echo "$svg_head<rect width='4' height='4'/></svg>" >"$work/plan.SVG"
echo "$svg_head<use href='#a'/></svg>" >"$work/use.svg"
echo "$svg_head<rect></svg>" >"$work/broken.svg"
echo "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1e400 10'/>" >"$work/huge.svg"
check "the title is the name without its extension" 0 "" -- "$cli" import "$work/plan.SVG"
grep -q '^  title "plan"$' "$work/out" || { echo "FAIL title of plan.SVG" >&2; contract_failures=$((contract_failures + 1)); }
check "--title" 0 "" -- "$cli" import "$work/plan.SVG" --title "A plan"
grep -q '^  title "A plan"$' "$work/out" || { echo "FAIL --title" >&2; contract_failures=$((contract_failures + 1)); }
echo "kept" >"$work/out.tolv"
check "a refusal" 2 \
  "not convertible: because it carries a <use>, which is a reference this converter will not silently expand" \
  -- "$cli" import "$work/use.svg" -o "$work/out.tolv"
[ "$(cat "$work/out.tolv")" = kept ] || { echo "FAIL a refusal touched OUT" >&2; contract_failures=$((contract_failures + 1)); }
check "not well-formed" 2 "not convertible: because it carries a file that is not well-formed XML" \
  -- "$cli" import "$work/broken.svg"
check "a failure that is not a refusal" 1 "could not convert: not a finite number" \
  -- "$cli" import "$work/huge.svg"
check "a missing file" 1 "could not open that: " -- "$cli" import "$work/missing.svg"
check "-o OUT" 0 "" -- "$cli" import "$work/plan.SVG" -o "$work/out.tolv"
[ -s "$work/out" ] && { echo "FAIL -o printed the document too" >&2; contract_failures=$((contract_failures + 1)); }
grep -q '^  title "plan"$' "$work/out.tolv" || { echo "FAIL -o did not write OUT" >&2; contract_failures=$((contract_failures + 1)); }
if [ "$contract_failures" -gt 0 ]; then
  exit 1
fi

# The converter's reasons, as extended regular expressions over the whole message.
cat >"$work/reasons" <<'REASONS'
a file that is not well-formed XML
a document whose root is not an <svg>
an <svg> with no viewBox and no usable width and height, so there is no coordinate space to write
an <svg> whose coordinate space is narrower or shorter than 0\.0001, the finest step a document writes
an <svg> with nothing in it that this converter could draw
a matrix\(\) with the wrong number of arguments
a transform function this converter does not know: .*\(\)
a path command this converter does not know: .*
an elliptical arc under a scale, rotation or skew, whose radii this converter will not guess at
a colour this converter cannot read: .*
a CSS selector this converter does not resolve: .*\. Only a single class selector is a lookup rather than a computation
a marker, which this converter does not carry yet
a mask, which this vocabulary has no primitive for
a filter, which this vocabulary refuses as rasteriser behaviour
a clip path, which this vocabulary leaves out of v0
a <use>, which is a reference this converter will not silently expand
a <symbol>, which is a reference this converter will not silently expand
a nested <svg>, which is a coordinate space inside a coordinate space
a <mask>, which this vocabulary has no primitive for
a <clipPath>, which this vocabulary leaves out of v0
a <filter>, which this vocabulary refuses as rasteriser behaviour
a <pattern>, which is a paint server that is itself a scene
a <foreignObject>, which is not artwork
a <switch>, which is a choice made at render time
a <script>, which is not artwork
a stroke-dasharray this converter cannot read: .*
a <text> with nested runs, which is a layout computation this converter cannot resolve
a path whose data does not begin with a move
a <[^>]+>, which this converter does not know
a paint server that is not declared: .*
a spreadMethod this converter does not know: .*
a gradient with no stops
a gradient stop whose colour is not a literal
a gradient whose stops do not increase
REASONS

# One file: prints "converted", "refused<TAB>reason" or "failed<TAB>what happened".
check_one() {
  local file=$1 scratch
  scratch=$(mktemp -d "$work/one.XXXXXX")
  local status=0
  "$cli" import "$file" >"$scratch/import.tolv" 2>"$scratch/err" || status=$?
  case $status in
    0)
      local again=0
      "$cli" canon - <"$scratch/import.tolv" >"$scratch/canon.tolv" 2>"$scratch/err" || again=$?
      if [ "$again" -ne 0 ]; then
        printf 'failed\t%s: the import does not read back (status %s): %s\n' \
          "$file" "$again" "$(head -c 300 "$scratch/err")"
      elif ! cmp -s "$scratch/import.tolv" "$scratch/canon.tolv"; then
        printf 'failed\t%s: write, read, write changes the text\n' "$file"
      else
        printf 'converted\n'
      fi
      ;;
    2)
      local line reason
      line=$(cat "$scratch/err")
      reason=${line#not convertible: because it carries }
      if [ "$reason" = "$line" ] || [[ $line == *$'\n'* ]] ||
        ! printf '%s\n' "$reason" | grep -qxEf "$work/reasons"; then
        printf 'failed\t%s: refused with an unexpected message: %s\n' "$file" "$(head -c 300 <<<"$line")"
      else
        printf 'refused\t%s\n' "$reason"
      fi
      ;;
    *)
      printf 'failed\t%s: status %s: %s\n' "$file" "$status" "$(head -c 300 "$scratch/err")"
      ;;
  esac
  rm -rf "$scratch"
}
export -f check_one
export cli work

find "$theme" -name '*.svg' -type f -print0 | sort -z |
  xargs -0 -n 1 -P "$(nproc)" bash -c 'check_one "$0"' >"$work/results"

total=$(wc -l <"$work/results")
converted=$(grep -c '^converted$' "$work/results" || true)
refused=$(grep -c '^refused' "$work/results" || true)
failed=$(grep -c '^failed' "$work/results" || true)

echo "icon corpus $theme: $total files, $converted converted, $refused refused, $failed failed"
if [ "$refused" -gt 0 ]; then
  echo "commonest refusal reasons:"
  grep '^refused' "$work/results" | cut -f 2- | sort | uniq -c | sort -rn -k1,1 | head -n 5
fi
if [ "$total" -eq 0 ]; then
  echo "no SVG files found under $theme" >&2
  exit 1
fi
if [ "$failed" -gt 0 ]; then
  grep '^failed' "$work/results" | cut -f 2- >&2
  exit 1
fi
