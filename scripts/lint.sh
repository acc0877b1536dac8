#!/usr/bin/env bash
# Checks the C++ sources: every file of the tree against .clang-format, and the files a
# change touches against .clang-tidy. Fails on an unformatted file or on any finding.
#   scripts/lint.sh [--all] [--build-dir DIR]
#     --all          run clang-tidy over every file of the tree (minutes on a small machine)
#     --build-dir    the build whose compile_commands.json clang-tidy reads (default build)
# clang-tidy runs $CINELARK_LINT_JOBS at a time (default: one per processor).
#
# The change is what differs from a base commit, including uncommitted and untracked files:
# $CINELARK_LINT_BASE when set; otherwise, on a branch off main (or origin/main, as in a
# CI clone), the commit where it left main; otherwise (on main itself, as in a fresh
# clone) the previous commit, so the last landed commit is checked. A clone without that
# commit (depth 1) checks formatting only and says so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

all=0
build_dir=build
while [ $# -gt 0 ]; do
  case $1 in
    --all) all=1 ;;
    --build-dir) build_dir=$2; shift ;;
    *) echo "lint: unknown argument '$1' (use --all or --build-dir DIR)" >&2; exit 2 ;;
  esac
  shift
done

cxx_pattern='\.(cpp|cc|h|hpp)$'
status=0

# Formatting: the whole tree, tracked and untracked files alike; this takes seconds.
mapfile -t sources < <(git ls-files --cached --others --exclude-standard | grep -E "$cxx_pattern" |
  while read -r f; do [ -f "$f" ] && echo "$f"; done)
unformatted=()
for f in "${sources[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "lint: these files differ from .clang-format (fix with clang-format -i):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  status=1
fi

# The files to run clang-tidy on.
changed=()
if [ $all = 1 ]; then
  changed=("${sources[@]}")
else
  base=${CINELARK_LINT_BASE:-}
  if [ -z "$base" ]; then
    fork=""
    for ref in main origin/main; do
      fork=$(git merge-base HEAD "$ref" 2>/dev/null) && break
    done
    if [ -n "$fork" ] && [ "$fork" != "$(git rev-parse HEAD)" ]; then
      base=$fork
    elif git rev-parse -q --verify 'HEAD~1^{commit}' >/dev/null; then
      base=HEAD~1
    fi
  fi
  if [ -z "$base" ]; then
    echo "lint: no base commit to compare with; clang-tidy skipped" \
      "(set CINELARK_LINT_BASE or use --all)" >&2
  else
    mapfile -t changed < <({
      git diff --name-only --diff-filter=d "$base" --
      git ls-files --others --exclude-standard
    } | grep -E "$cxx_pattern" | sort -u)
  fi
fi

if [ ${#changed[@]} -gt 0 ]; then
  db="$build_dir/compile_commands.json"
  if [ ! -f "$db" ]; then
    echo "lint: $db is missing; configure the build first (cmake -S . -B $build_dir)" >&2
    exit 1
  fi
  # clang-tidy reads translation units. A header is checked through its own .cpp or
  # through a translation unit that includes it; .clang-tidy's HeaderFilterRegex makes the
  # findings in the header count.
  mapfile -t units < <(grep -o '"file": *"[^"]*"' "$db" | sed 's/^"file": *"//; s/"$//' | sort -u)
  unit_for() {  # unit_for FILE: prints the translation unit that checks FILE, if any
    local file=$1 abs="$root/$1" u
    for u in "${units[@]}"; do
      if [ "$u" = "$abs" ]; then echo "$u"; return 0; fi
    done
    case $file in *.h | *.hpp) ;; *) return 0 ;; esac
    local stem=${abs%.*}
    for u in "${units[@]}"; do
      case $u in "$stem.cpp" | "$stem.cc") echo "$u"; return 0 ;; esac
    done
    # Otherwise the first translation unit that includes it, directly or through other
    # headers of the tree.
    local -a wanted=("$(basename "$file")") seen=() next
    local depth name f
    for depth in 1 2 3 4 5; do
      next=()
      for name in "${wanted[@]}"; do
        while read -r f; do
          for u in "${units[@]}"; do
            if [ "$u" = "$root/$f" ]; then echo "$u"; return 0; fi
          done
          case " ${seen[*]} " in *" $f "*) ;; *) seen+=("$f"); next+=("$(basename "$f")") ;; esac
        done < <(grep -lE "^#include [<\"]([^>\"]*/)?${name//./\\.}[>\"]" "${sources[@]}" || true)
      done
      [ ${#next[@]} -gt 0 ] || break
      wanted=("${next[@]}")
    done
    return 0
  }
  check=()
  for f in "${changed[@]}"; do
    u=$(unit_for "$f")
    if [ -n "$u" ]; then check+=("$u"); else echo "lint: $f is in no build of $db; not checked"; fi
  done
  mapfile -t check < <(printf '%s\n' "${check[@]}" | sort -u | grep .)
  if [ ${#check[@]} -gt 0 ]; then
    echo "lint: clang-tidy on ${#check[@]} file(s)"
    findings=$(mktemp)
    trap 'rm -f "$findings"' EXIT
    # One clang-tidy per file, side by side; clang-tidy's own summary lines are dropped.
    if ! printf '%s\0' "${check[@]}" |
      xargs -0 -n 1 -P "${CINELARK_LINT_JOBS:-$(nproc)}" clang-tidy -p "$build_dir" --quiet >"$findings" 2> >(
        grep -vE 'warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' >&2
      ); then
      cat "$findings"
      echo "lint: clang-tidy found the problems above" >&2
      status=1
    fi
  fi
fi

[ $status = 0 ] && echo "lint: clean"
exit $status
