#!/usr/bin/env bash
# The Debian package as a user meets it: built by CPack, installed with
# dpkg, the installed bcgen and tagpress-batch run on a demo folder (found
# through TAGPRESS_FOLDER and through the user's data folder), then purged,
# leaving none of its files behind. Needs root; leaves an installed tagpress
# package of someone else's alone.
set -euo pipefail
build_dir=$1
source_dir=$2
skip=77

if [[ $(id -u) -ne 0 ]]; then
  echo "not root: dpkg -i is not possible here; skipped"
  exit $skip
fi
if [[ $(dpkg-query -W -f='${Status}' tagpress 2>/dev/null || true) == *installed* ]]; then
  echo "a tagpress package is already installed; not touching it; skipped"
  exit $skip
fi

work=$(mktemp -d)
installed=0
cleanup() {
  if [[ $installed -eq 1 ]]; then dpkg --purge tagpress >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "package: $*" >&2
  exit 1
}

(cd "$build_dir" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/package/tagpress_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6gui6 libfbclient2 libc6 libcurl4 libssl3 libxlsxwriter4 libzbar0 libdmtx0b; do
  [[ $depends == *"$library"* ]] || fail "the computed dependencies lack $library"
done
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/bcgen /usr/bin/tagpress-batch /usr/bin/versionpull \
  /usr/share/man/man1/bcgen.1.gz /usr/share/man/man1/tagpress-batch.1.gz \
  /usr/share/bash-completion/completions/bcgen /usr/share/bash-completion/completions/tagpress-batch \
  /usr/share/applications/versionpull.desktop /usr/share/icons/hicolor/scalable/apps/versionpull.svg \
  /usr/share/tagpress/EN/barcodeqr.fr3; do
  grep -qx "$path" "$work/contents" || fail "$path is not in the package"
done
if grep -qx /usr/bin/tagpress "$work/contents"; then
  for path in /usr/share/applications/tagpress.desktop /usr/share/icons/hicolor/scalable/apps/tagpress.svg; do
    grep -qx "$path" "$work/contents" || fail "$path is not in the package"
  done
fi

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
installed=1
dpkg -L tagpress >"$work/owned"

# bcgen as installed.
[[ $(/usr/bin/bcgen --checksum --format text EAN13 590123412345) == 5901234123457 ]] || fail "installed bcgen encodes wrongly"
/usr/bin/bcgen -o "$work/ean.png" EAN13 590123412345 || fail "installed bcgen draws no picture"
[[ $(head -c 4 "$work/ean.png" | od -An -c | tr -d ' ') == *PNG* ]] || fail "installed bcgen wrote no PNG"
man -w bcgen >/dev/null || fail "man does not find bcgen(1)"
bash --norc -c 'source /usr/share/bash-completion/completions/bcgen && complete -p bcgen' >/dev/null ||
  fail "the installed completion does not register bcgen"

# The demo folder, as scripts/demo makes it, with no reachable database.
folder=$work/folder
mkdir -p "$folder/EN"
/usr/bin/python3 "$source_dir/demo/make_items.py" "$folder/ttt.txt" 30
cp /usr/share/tagpress/EN/barcodeqr.fr3 "$folder/EN/"
echo "$work/no-such-database.fdb" >"$folder/barcode.txt"
run_batch() { # expected: done, or done with the database's start-up error
  # (a run with an error delivers only when asked to go on despite it)
  local status=0
  env "$@" /usr/bin/tagpress-batch --keep-going -o "$work/labels.pdf" 2>>"$work/batch.log" || status=$?
  [[ $status -eq 0 || $status -eq 3 ]] || { cat "$work/batch.log" >&2; fail "installed tagpress-batch failed ($status)"; }
  [[ $(head -c 5 "$work/labels.pdf") == %PDF- ]] || fail "installed tagpress-batch wrote no PDF"
  rm -f "$work/labels.pdf"
}
run_batch TAGPRESS_FOLDER="$folder"
home=$work/home
mkdir -p "$home/.local/share"
mv "$folder" "$home/.local/share/tagpress"
run_batch -u TAGPRESS_FOLDER -u XDG_DATA_HOME HOME="$home"
records=$(HOME="$home" /usr/bin/tagpress-batch --records 2>/dev/null | grep -c . || true)
[[ $records -gt 0 ]] || fail "installed tagpress-batch found no labels in ~/.local/share/tagpress"

dpkg --purge tagpress >/dev/null
installed=0
if dpkg -L tagpress >/dev/null 2>&1; then fail "dpkg still lists tagpress after the purge"; fi
left=0
while read -r path; do
  if [[ -e $path && ! -d $path ]]; then
    echo "package: left behind: $path" >&2
    left=1
  fi
done <"$work/owned"
for own in /usr/share/tagpress /usr/share/doc/tagpress; do
  [[ -e $own ]] && { echo "package: left behind: $own" >&2; left=1; }
done
[[ $left -eq 0 ]] || exit 1
echo "package: built, installed ($(grep -vc '/$' "$work/owned") paths), run and purged without a trace"
