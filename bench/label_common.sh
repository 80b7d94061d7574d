# What the label run benchmarks share (sourced by label_run.sh and
# label_rate.sh): their common options, errors and medians.

# die MESSAGE...: says it under the script's name and stops.
die() {
  echo "$(basename "$0" .sh): $*" >&2
  exit 1
}

# common_option ARG...: takes the options both scripts know from the front
# of the arguments (--runs K, --workdir DIR, -h/--help, a label count) into
# runs, workdir and counts, and sets taken to the number of words used.
common_option() {
  case "$1" in
    --runs)
      [[ $# -ge 2 && "$2" =~ ^[1-9][0-9]*$ ]] || die "--runs needs a positive whole number"
      runs=$2
      taken=2
      ;;
    --workdir)
      [[ $# -ge 2 ]] || die "--workdir needs a folder"
      workdir=$2
      taken=2
      ;;
    -h | --help)
      sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
      exit 0
      ;;
    *)
      [[ "$1" =~ ^[1-9][0-9]*$ ]] || die "not a label count: $1"
      counts+=("$1")
      taken=1
      ;;
  esac
}

# median_of VALUE...: the middle value, or the mean of the two middle ones.
median_of() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
