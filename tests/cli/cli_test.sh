#!/usr/bin/env bash
# nestrel-cli as a person uses it: real files on disk, exit statuses and the texts it prints.
set -uo pipefail
cli=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0

expect() {  # expect NAME WANT_STATUS WANT_STDOUT WANT_STDERR -- command...
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  shift 5
  local out err status
  out=$("$@" 2>"$work/stderr")
  status=$?
  err=$(cat "$work/stderr")
  if [ "$status" != "$want_status" ] || [ "$out" != "$want_out" ] || [ "$err" != "$want_err" ]; then
    printf 'FAIL %s\n  status %s (want %s)\n  stdout %q\n  want   %q\n  stderr %q\n  want   %q\n' \
      "$name" "$status" "$want_status" "$out" "$want_out" "$err" "$want_err"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

cat >"$work/shot.tolv" <<'DOC'
graphic @graphic/shot/v0 {
  title "Shot"
  status :draft
  at 2026-09-04
  space { width 960, height 600, unit :user, y-axis :down }
  precision { coordinate 0.0001, rounding :half-even }
  styles { s-1 { fill { paint "#e5484d" } } }
  scene [
    { role :group, children [ { role :line, x1 0, y1 0, x2 1.00004, y2 1 } ] },
    { role :rect, x 1, y 2, width 3, height 4, style -> @styles.s-1 },
  ]
}
DOC
printf 'graphic { title "x" }\n' >"$work/bad.tolv"

expect "check counts every depth" 0 "ok: 3 primitives, 1 styles" "" -- "$cli" check "$work/shot.tolv"
expect "check reads standard input" 0 "ok: 3 primitives, 1 styles" "" -- \
  sh -c "\"$cli\" check - < \"$work/shot.tolv\""
expect "check refuses with the reason" 1 "" "refused: a required key is absent: :status (the root)" \
  -- "$cli" check "$work/bad.tolv"
expect "check of a missing file" 1 "" "could not open that: No such file or directory" \
  -- "$cli" check "$work/none.tolv"
expect "check of a folder" 1 "" "could not open that: Is a directory" -- "$cli" check "$work"

"$cli" canon "$work/shot.tolv" -o "$work/canon.tolv"
expect "canon is stable" 0 "$(cat "$work/canon.tolv")" "" -- "$cli" canon "$work/canon.tolv"
expect "canon rounds to the grid" 0 "1" "" -- sh -c "grep -c 'x2 1$' \"$work/canon.tolv\""

cp "$work/canon.tolv" "$work/keep.tolv"
expect "a refused canon leaves OUT alone" 1 "" \
  "refused: a required key is absent: :status (the root)" -- \
  "$cli" canon "$work/bad.tolv" -o "$work/keep.tolv"
expect "OUT unchanged after a refusal" 0 "" "" -- cmp -s "$work/canon.tolv" "$work/keep.tolv"

mkdir "$work/locked" && cp "$work/canon.tolv" "$work/locked/doc.tolv" && chmod a-w "$work/locked"
if [ "$(id -u)" != 0 ]; then
  expect "an unwritable folder fails and keeps the file" 1 "" \
    "could not write $work/locked/doc.tolv: cannot create a temporary file beside it: Permission denied" \
    -- "$cli" canon "$work/shot.tolv" -o "$work/locked/doc.tolv"
fi
mkdir "$work/folder.tolv"
expect "a target that cannot be replaced fails cleanly" 1 "" \
  "could not write $work/folder.tolv: cannot replace it: Is a directory" -- \
  "$cli" canon "$work/shot.tolv" -o "$work/folder.tolv"
cp "$work/canon.tolv" "$work/readonly.tolv" && chmod 444 "$work/readonly.tolv"
expect "a read-only target is refused, even as root, and left as it was" 1 "" \
  "could not write $work/readonly.tolv: cannot replace it: Permission denied" -- \
  "$cli" canon "$work/shot.tolv" -o "$work/readonly.tolv"
expect "the read-only target is unchanged" 0 "" "" -- cmp -s "$work/canon.tolv" "$work/readonly.tolv"
cp "$work/canon.tolv" "$work/kept.tolv" && chmod 640 "$work/kept.tolv"
ln -s kept.tolv "$work/link.tolv"
"$cli" canon "$work/shot.tolv" -o "$work/link.tolv"
expect "a symbolic link is followed and stays a link" 0 "" "" -- test -L "$work/link.tolv"
expect "the file it names is replaced, keeping its permissions" 0 "640" "" -- \
  stat -c %a "$work/kept.tolv"
expect "no temporary file is left behind" 0 "" "" -- \
  sh -c "ls -A \"$work\" \"$work/locked\" | grep nestrel-; test \$? = 1"

"$cli" svg "$work/shot.tolv" -o "$work/shot.svg"
expect "svg draws every primitive" 0 "3" "" -- sh -c "grep -o 'data-id=\"a[0-9]\"' \"$work/shot.svg\" | sort -u | wc -l"
expect "svg of a refused document" 1 "" "refused: a required key is absent: :status (the root)" \
  -- "$cli" svg "$work/bad.tolv"

# Bad input: a located refusal, status 1, and the target is neither created nor touched.
head -c 200 "$work/shot.tolv" >"$work/truncated.tolv"
printf 'graphic {\n  title "caf\xe9"\n}\n' >"$work/latin1.tolv"
{ printf 'graphic { title "'; head -c 200000000 /dev/zero | tr '\0' x; } >"$work/long-line.tolv"
{ printf 'graphic '; for _ in $(seq 2000); do printf '{ a '; done; } >"$work/nested.tolv"
while read -r file want; do
  expect "refuses $file" 1 "" "refused: $want" -- "$cli" canon "$work/$file" -o "$work/new.tolv"
  expect "nothing written for $file" 0 "" "" -- test ! -e "$work/new.tolv"
  expect "OUT kept for $file" 1 "" "refused: $want" -- "$cli" canon "$work/$file" -o "$work/keep.tolv"
  expect "OUT unchanged for $file" 0 "" "" -- cmp -s "$work/canon.tolv" "$work/keep.tolv"
done <<'CASES'
truncated.tolv line 7, col 12: expected closing "}"
latin1.tolv line 2, col 13: invalid UTF-8 byte 0xE9
long-line.tolv line 1, col 17: unterminated string literal
nested.tolv line 1 col 4109: nesting deeper than 1024
CASES

expect "help" 0 "" "" -- sh -c "\"$cli\" --help | grep -q 'canon FILE' && \"$cli\" check --help | grep -q example"
expect "unknown command" 2 "" "" -- sh -c "\"$cli\" frobnicate 2>/dev/null"

if ((failures)); then
  echo "$failures cli test(s) failed"
  exit 1
fi
