#!/usr/bin/env bash
# Whole-process benchmark of the label run: N item rows of one label each,
# laid out 3 x 8 on A4 and written as a PDF, by tagpress-batch and by
# glabels-3-batch on the same rows, EAN-13 and QR Code.
#
#   bench/label_run.sh [--runs K] [--ours-only] [--check] [--workdir DIR] [N...]
#
#   N...          label counts (default 1000 10000)
#   --runs K      run every case K times and report the median (default 1)
#   --ours-only   skip glabels (for counts it takes too long on, e.g. 100000)
#   --check       also read back every barcode of page 1 (pdftoppm 300 dpi, zbarimg)
#   --workdir DIR keep rows, PDFs and logs in DIR instead of a temporary folder
#
# Each program is timed as a whole process by /usr/bin/time (wall seconds and
# peak resident set). The page count of every PDF is checked: glabels-3-batch
# exits 0 even when it could not read its document, so an exit status alone
# proves nothing. glabels and time are benchmark-only tools, not build
# dependencies: apt-get install glabels time poppler-utils zbar-tools.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=bench/label_common.sh
source "$here/label_common.sh"

root=$(dirname "$here")
ours=${TAGPRESS_BATCH:-$root/build/tools/tagpress-batch/tagpress-batch}
glabels=${GLABELS_BATCH:-glabels-3-batch}
python=/usr/bin/python3
timer=/usr/bin/time
labels_per_page=24

runs=1
ours_only=0
check=0
workdir=""
counts=()


while [[ $# -gt 0 ]]; do
  case "$1" in
    --ours-only) ours_only=1; shift ;;
    --check) check=1; shift ;;
    *)
      common_option "$@"
      shift "$taken"
      ;;
  esac
done
[[ ${#counts[@]} -gt 0 ]] || counts=(1000 10000)

[[ -x $timer ]] || die "$timer is missing (apt-get install time)"
[[ -x $python ]] || die "$python is missing"
command -v pdfinfo >/dev/null || die "pdfinfo is missing (apt-get install poppler-utils)"
if [[ $check -eq 1 ]]; then
  command -v pdftoppm >/dev/null || die "pdftoppm is missing (apt-get install poppler-utils)"
  command -v zbarimg >/dev/null || die "zbarimg is missing (apt-get install zbar-tools)"
fi
run_glabels=0
if [[ $ours_only -eq 0 ]]; then
  command -v "$glabels" >/dev/null || die "$glabels is missing (apt-get install glabels, or --ours-only)"
  run_glabels=1
fi
run_ours=1
if [[ ! -x $ours ]]; then
  echo "label_run: $ours not built: measuring glabels only" >&2
  run_ours=0
fi
[[ $run_ours -eq 1 || $run_glabels -eq 1 ]] || die "nothing to measure"

if [[ -n $workdir ]]; then
  mkdir -p "$workdir"
  work=$(cd "$workdir" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

# check_pdf PDF N DIR LOG RUN: the PDF exists and has one page per 24 labels.
# With --check, on the first run, every label of page 1 is cut out at 300 dpi
# and must decode to its row's barcode (EAN-13: the body plus a check digit,
# which zbar verifies); zbar misses some QR Codes on a whole dense page, so the
# labels are read one by one.
check_pdf() {
  local pdf=$1 count=$2 dir=$3 log=$4 run=$5
  [[ -s $pdf ]] || die "no PDF written: see $log"
  local pages want
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
  want=$(((count + labels_per_page - 1) / labels_per_page))
  [[ "$pages" == "$want" ]] || die "$pdf has ${pages:-no} pages, expected $want: see $log"
  [[ $check -eq 1 && $run -eq 1 ]] || return 0
  local text
  text=$(pdftotext -f 1 -l 1 "$pdf" - 2>/dev/null || true)
  [[ $text == *"IT000001 "* && $text == *"EUR "* ]] || die "$pdf: page 1 lacks the texts of row 1"
  local cell=$dir/cell label row column body decoded
  # 70 x 37 mm at 300 dpi is 826.8 x 437.0 pixels.
  for ((label = 0; label < count && label < labels_per_page; label++)); do
    row=$((label / 3))
    column=$((label % 3))
    body=$(sed -n "$((label + 2))p" "$dir/rows.csv" | cut -d, -f4)
    pdftoppm -r 300 -f 1 -l 1 -singlefile -png \
      -x $((column * 8268 / 10)) -y $((row * 437)) -W 826 -H 437 "$pdf" "$cell"
    decoded=$(zbarimg -q --raw "$cell.png" 2>/dev/null || true)
    [[ "$decoded" == "$body" || "$decoded" =~ ^${body}[0-9]$ ]] ||
      die "$pdf: label $((label + 1)) reads '${decoded}', expected $body"
  done
}

# measure PROGRAM SYMBOLOGY N DIR COMMAND...: runs COMMAND $runs times and
# appends "program symbology N seconds peak_kb pdf_bytes" to the results.
results=$work/results.txt
: >"$results"
measure() {
  local program=$1 symbology=$2 count=$3 dir=$4
  shift 4
  local pdf=$dir/$program-$symbology.pdf log=$dir/$program-$symbology.log
  local seconds=() peaks=() run
  for ((run = 1; run <= runs; run++)); do
    rm -f "$pdf"
    # tagpress-batch exits with 3 when only a start-up step failed (the
    # folder names no ERP database here): the labels are written all the same.
    local status=0
    "$timer" -f '%e %M' -o "$dir/time.txt" "$@" -o "$pdf" >"$log" 2>&1 || status=$?
    if [[ $status -ne 0 && ! ($program == tagpress && $status -eq 3) ]]; then
      die "$program failed on $symbology, $count labels: see $log"
    fi
    check_pdf "$pdf" "$count" "$dir" "$log" "$run"
    read -r s m < <(tail -n 1 "$dir/time.txt")
    seconds+=("$s")
    peaks+=("$m")
  done
  echo "$program $symbology $count $(median_of "${seconds[@]}") $(median_of "${peaks[@]}") $(stat -c %s "$pdf")" >>"$results"
}

for count in "${counts[@]}"; do
  dir=$work/n$count
  mkdir -p "$dir"
  "$python" "$here/gen_rows.py" "$count" "$dir"
  for symbology in ean13 qr; do
    if [[ $run_glabels -eq 1 ]]; then
      measure glabels "$symbology" "$count" "$dir" \
        "$glabels" -i "$dir/rows.csv" "$here/labels/glabels/$symbology-3x8.glabels"
    fi
    if [[ $run_ours -eq 1 ]]; then
      template=$here/labels/$symbology-3x8.fr3
      if [[ -f $template ]]; then
        # The folder names no ERP database (a start-up error, exit 3): the
        # labels are made without descriptions, as glabels makes them.
        measure tagpress "$symbology" "$count" "$dir" \
          "$ours" --folder "$dir" --template "$template" --keep-going
      else
        echo "label_run: $template missing: tagpress skipped for $symbology" >&2
      fi
    fi
  done
done

echo "label run: A4, 3 x 8 labels of 70 x 37 mm; median of $runs run(s); $(nproc) CPUs"
awk '
  function mb(kb) { return kb / 1024 }
  {
    key = $2 " " $3
    secs[$1, key] = $4; peak[$1, key] = $5; bytes[$1, key] = $6
    if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    printf "%-9s %-6s %7d %9.2f %10.0f %8.1f %11d %9.0f\n", $1, $2, $3, $4,
           ($4 > 0 ? $3 / $4 : 0), mb($5), $6, $6 / $3
  }
  BEGIN {
    printf "%-9s %-6s %7s %9s %10s %8s %11s %9s\n", "program", "symbol", "labels",
           "seconds", "labels/s", "peak MB", "PDF bytes", "B/label"
  }
  END {
    header = 0
    for (i = 1; i <= n; i++) {
      key = order[i]
      if (!(("tagpress", key) in secs) || !(("glabels", key) in secs)) continue
      if (!header) { print ""; print "tagpress vs glabels (speed: higher is better; memory, size: lower is better)"; header = 1 }
      split(key, k, " ")
      ot = secs["tagpress", key]; gt = secs["glabels", key]
      speed = (ot > 0 ? gt / ot : 0)
      printf "%-6s %7d  labels/s x%.2f  peak memory x%.2f  bytes/label x%.2f\n", k[1], k[2],
             speed, peak["tagpress", key] / peak["glabels", key],
             bytes["tagpress", key] / bytes["glabels", key]
    }
  }' "$results"
