#!/usr/bin/env bash
# Builds the Debian package, inspects it, installs it on this machine, checks what a desktop sees
# of it (menu entry, document type, default program) and runs the installed program under Xvfb,
# then removes it and checks that nothing is left behind. Needs root.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
passed=0
failed=0
ok() { passed=$((passed + 1)); echo "ok      $1"; }
bad() { failed=$((failed + 1)); echo "FAILED  $1"; }
expect() { # expect NAME COMMAND...: passes when the command succeeds
  local name=$1
  shift
  if "$@"; then ok "$name"; else bad "$name"; fi
}

deb=$(scripts/package.sh | tail -n 1)
echo "package: $deb ($(du -h "$deb" | cut -f1))"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for file in ./usr/bin/nestrel ./usr/bin/nestrel-editor ./usr/bin/nestrel-cli \
  ./usr/share/applications/nestrel.desktop ./usr/share/mime/packages/nestrel.xml ./usr/share/icons/hicolor/scalable/apps/nestrel.svg; do
  expect "the package holds $file" grep -qx "$file" <<<"$contents"
done
expect "nothing outside /usr" bash -c '! grep -v "^\./usr" <<<"$1" | grep -qv "^\./$"' _ "$contents"
depends=$(dpkg-deb -f "$deb" Depends)
echo "declared dependencies: $depends"
for needed in libqt6webenginecore6 libqt6webenginecore6-bin libqt6svg6 libxml2 qt6-qpa-plugins libtesseract5; do
  expect "depends on $needed" grep -q "\b$needed\b" <<<"$depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
expect "recommends the English language data for Copy text" grep -q "\btesseract-ocr-eng\b" <<<"$recommends"
echo "lintian says (listed, not judged):"
lintian --no-tag-display-limit "$deb" 2>&1 | sed 's/^/    /' || true

# The binaries must not reach back into the build tree.
expect "no build paths in the binaries" bash -c \
  "! dpkg-deb --fsys-tarfile '$deb' | tar -xO ./usr/bin/nestrel ./usr/bin/nestrel-editor | grep -aq '$root/build'"

dpkg -r nestrel >/dev/null 2>&1 || true
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
# Installing again over itself, as an upgrade does, must leave one of everything.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "$deb" >/dev/null

expect "the menu entry validates" desktop-file-validate /usr/share/applications/nestrel.desktop
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%%tolvex 0 graphic/v0\n' >"$scratch/shot.tolv"
cp "$scratch/shot.tolv" "$scratch/shot"
type=$(XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$scratch/shot.tolv")
expect "a .tolv file is a tolvex graphic ($type)" test "$type" = application/x-tolvex-graphic
type=$(XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$scratch/shot")
expect "the first line alone names the type ($type)" test "$type" = application/x-tolvex-graphic
default=$(HOME=$scratch XDG_DATA_DIRS=/usr/share xdg-mime query default application/x-tolvex-graphic)
expect "nestrel opens it by default ($default)" test "$default" = nestrel.desktop
expect "the resident program stays off the web engine" bash -c '! ldd /usr/bin/nestrel | grep -q WebEngine'
expect "the installed tool runs" bash -c "/usr/bin/nestrel-cli check - <<<'' 2>&1 | grep -q ."

if python3 shell/tests/app/drive.py /usr/bin/nestrel "second launches" "capture launches"; then
  ok "the installed program opens a named document and takes --capture"
else
  bad "the installed program opens a named document and takes --capture"
fi

dpkg -r nestrel >/dev/null
for file in /usr/bin/nestrel /usr/bin/nestrel-editor /usr/bin/nestrel-cli /usr/share/applications/nestrel.desktop \
  /usr/share/mime/packages/nestrel.xml /usr/share/icons/hicolor/scalable/apps/nestrel.svg; do
  expect "removal leaves no $file" test ! -e "$file"
done
type=$(XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$scratch/shot.tolv")
expect "removal takes the document type away ($type)" test "$type" != application/x-tolvex-graphic
expect "removal takes the type from the mime cache" bash -c '! grep -rqs tolvex /usr/share/mime/mime.cache /usr/share/mime/application'
expect "removal takes the entry from the desktop cache" bash -c '! grep -qs nestrel /usr/share/applications/mimeinfo.cache'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
