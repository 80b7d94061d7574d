#!/usr/bin/env bash
# Labels per CPU second of the whole label run, this build against a kept
# build of an earlier revision, and the run's peak memory.
#
#   bench/label_rate.sh [--old PROGRAM | --old-rev REV] [--runs K] [--million]
#                       [--workdir DIR] [N...]
#
#   N...           label counts (default 1000 10000 100000)
#   --old PROGRAM  the kept tagpress-batch to compare with
#   --old-rev REV  build the kept tagpress-batch from revision REV (default:
#                  the main before streamed runs, see KEPT_REV below) in a
#                  temporary worktree; ccache is used when it is installed
#   --runs K       runs per case, old and new taking turns (default 5); each
#                  figure is the median
#   --million      also measure the peak memory of 1,000,000 labels (a few
#                  minutes a run, one run each)
#   --workdir DIR  keep rows, PDFs, logs and the kept build in DIR
#
# Each run is one tagpress-batch process writing the PDF of N labels (one per
# row of bench/gen_rows.py) on the EAN-13 and the QR Code sheet of
# bench/labels/. /usr/bin/time gives user and system seconds (labels per CPU
# second = N / (user + sys), which does not depend on how busy the other
# cores are) and the peak resident set. The new program is
# build/tools/tagpress-batch/tagpress-batch (or $TAGPRESS_BATCH). Needs
# /usr/bin/time (apt-get install time) and pdfinfo (poppler-utils).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=bench/label_common.sh
source "$here/label_common.sh"

root=$(dirname "$here")
new=${TAGPRESS_BATCH:-$root/build/tools/tagpress-batch/tagpress-batch}
# main before pages were streamed to the export and page pictures compacted
KEPT_REV=${KEPT_REV:-a5a160f}
python=/usr/bin/python3
timer=/usr/bin/time
labels_per_page=24

old=""
old_rev=$KEPT_REV
runs=5
million=0
workdir=""
counts=()


while [[ $# -gt 0 ]]; do
  case "$1" in
    --old)
      [[ $# -ge 2 ]] || die "--old needs a program"
      old=$2
      shift 2
      ;;
    --old-rev)
      [[ $# -ge 2 ]] || die "--old-rev needs a revision"
      old_rev=$2
      shift 2
      ;;
    --million) million=1; shift ;;
    *)
      common_option "$@"
      shift "$taken"
      ;;
  esac
done
[[ ${#counts[@]} -gt 0 ]] || counts=(1000 10000 100000)
[[ -x $timer ]] || die "$timer is missing (apt-get install time)"
command -v pdfinfo >/dev/null || die "pdfinfo is missing (apt-get install poppler-utils)"
[[ -x $new ]] || die "$new is not built"

if [[ -n $workdir ]]; then
  mkdir -p "$workdir"
  work=$(cd "$workdir" && pwd)
else
  work=$(mktemp -d)
fi
kept_tree=""
cleanup() {
  if [[ -n $kept_tree ]]; then
    git -C "$root" worktree remove --force "$kept_tree" >/dev/null 2>&1 || true
  fi
  [[ -n $workdir ]] || rm -rf "$work"
}
trap cleanup EXIT

# The kept program: given, or built from its revision.
if [[ -z $old ]]; then
  kept_tree=$work/kept-src
  kept_build=$work/kept-build
  # A worktree an interrupted run left in the same --workdir.
  git -C "$root" worktree remove --force "$kept_tree" >/dev/null 2>&1 || rm -rf "$kept_tree"
  git -C "$root" worktree add --force --detach "$kept_tree" "$old_rev" >/dev/null ||
    die "cannot check out $old_rev"
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  echo "label_rate: building tagpress-batch of $old_rev" >&2
  cmake -S "$kept_tree" -B "$kept_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAGPRESS_BENCH=OFF "${launcher[@]}" >"$work/kept-cmake.log" 2>&1 ||
    die "configuring $old_rev failed: see $work/kept-cmake.log"
  cmake --build "$kept_build" -j 3 --target tagpress-batch >"$work/kept-build.log" 2>&1 ||
    die "building $old_rev failed: see $work/kept-build.log"
  old=$kept_build/tools/tagpress-batch/tagpress-batch
fi
[[ -x $old ]] || die "$old is not a program"

# run_once WHICH PROGRAM SYMBOLOGY N DIR: one run; prints "cpu_seconds peak_kb".
run_once() {
  local which=$1 program=$2 symbology=$3 count=$4 dir=$5
  local pdf=$dir/$which-$symbology.pdf log=$dir/$which-$symbology.log status=0
  rm -f "$pdf"
  # Exit 3: only a start-up step failed (the rows' folder has no ERP
  # database); the labels are written all the same.
  "$timer" -f '%U %S %M' -o "$dir/time.txt" "$program" --folder "$dir" \
    --template "$here/labels/$symbology-3x8.fr3" --keep-going -o "$pdf" >"$log" 2>&1 || status=$?
  [[ $status -eq 0 || $status -eq 3 ]] || die "$which failed on $symbology, $count labels: see $log"
  local pages want=$(((count + labels_per_page - 1) / labels_per_page))
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
  [[ "$pages" == "$want" ]] || die "$pdf has ${pages:-no} pages, expected $want: see $log"
  read -r user sys peak < <(tail -n 1 "$dir/time.txt")
  echo "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }') $peak"
}

results=$work/rates.txt
: >"$results"
# measure SYMBOLOGY N RUNS: old and new take turns, so a change in the
# machine's load reaches both alike.
measure() {
  local symbology=$1 count=$2 k=$3 dir=$work/n$2
  local old_cpu=() new_cpu=() old_peak=() new_peak=() run cpu peak
  for ((run = 1; run <= k; run++)); do
    read -r cpu peak < <(run_once old "$old" "$symbology" "$count" "$dir")
    old_cpu+=("$cpu")
    old_peak+=("$peak")
    read -r cpu peak < <(run_once new "$new" "$symbology" "$count" "$dir")
    new_cpu+=("$cpu")
    new_peak+=("$peak")
  done
  echo "$symbology $count $(median_of "${old_cpu[@]}") $(median_of "${new_cpu[@]}")" \
    "$(median_of "${old_peak[@]}") $(median_of "${new_peak[@]}")" >>"$results"
}

all_counts=("${counts[@]}")
[[ $million -eq 0 ]] || all_counts+=(1000000)
for count in "${all_counts[@]}"; do
  dir=$work/n$count
  mkdir -p "$dir"
  [[ -s $dir/ttt.txt ]] || "$python" "$here/gen_rows.py" "$count" "$dir"
  for symbology in ean13 qr; do
    if [[ $count -eq 1000000 ]]; then
      measure "$symbology" "$count" 1
    else
      measure "$symbology" "$count" "$runs"
    fi
  done
done

echo "label run, PDF, A4 sheets of 3 x 8 labels; medians of $runs interleaved runs" \
  "(1,000,000: one run); $(nproc) CPUs"
echo "old: $old"
echo "new: $new"
awk '{
    printf "%-6s %8d  labels/CPU s old %9.0f new %9.0f (x%.2f)  peak MB old %6.1f new %6.1f\n",
      $1, $2, ($3 > 0 ? $2 / $3 : 0), ($4 > 0 ? $2 / $4 : 0), ($4 > 0 ? $3 / $4 : 0), $5 / 1024, $6 / 1024
  }' "$results"
