#!/usr/bin/env bash
# The converter's bash completion in a real bash: the words it offers for
# several typed prefixes, in a folder of programs, images and texts.
# Usage: completion_test.sh COMPLETION_FILE LISTAVO_CLI
set -euo pipefail
completion=$1 cli=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

cd "$scratch"
mkdir bin games
ln -s "$cli" bin/listavo-cli
touch game.prg GAME2.PRG "game three.prg" game.d64 game.D71 game.d81 game.t64 game.p00 \
      game.txt game.bas game.html notes.txt

# The words offered for "listavo-cli ARGS... CUR", one a line, sorted.
offered() {
  local cur=$1
  shift
  PATH="$scratch/bin:$PATH" bash -c '
    source "$1"; shift
    COMP_WORDS=(listavo-cli "$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _listavo_cli
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' _ "$completion" "$@" "$cur"
}

expect() {  # expect WHAT EXPECTED CUR [ARGS...]
  local what=$1 want=$2 cur=$3
  shift 3
  local got
  got=$(offered "$cur" "$@")
  if [ "$got" != "$want" ]; then
    printf 'FAIL: %s\n  typed: listavo-cli %s %s\n  want: %s\n  got:  %s\n' "$what" "$*" "$cur" \
      "${want//$'\n'/ | }" "${got//$'\n'/ | }" >&2
    failed=1
  fi
}

nl=$'\n'
expect "a prefix of several options gives each as its own word" \
  "--line-break$nl--line-spacing$nl--links$nl--listing" --li
expect "one option" --no-syntax-highlighting --no-syn
expect "the off form of a page option" "--no-lower-case" --no-lo
expect "programs and images in any letter case, folders, blanks kept" \
  "game three.prg${nl}game.D71${nl}game.d64${nl}game.d81${nl}game.p00${nl}game.prg${nl}game.t64${nl}games" g
expect "upper-case names" "GAME2.PRG" GA
expect "texts after --tokenize" "game.bas${nl}game.txt${nl}games" g --tokenize
expect "texts after --tokenize and other options" "notes.txt" n --tokenize --load-address 4097
expect "any file after -o" "notes.txt" n -o
expect "no program among other files" "" n
expect "any file after --" "notes.txt" n -- 

[ "$failed" = 0 ] && echo "completion test passed"
exit "$failed"
