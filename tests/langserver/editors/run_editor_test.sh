#!/bin/sh
# Runs a real editor (neovim or emacs) against ferrox-asm --lsp on program.asm and checks what it saw:
#   run_editor_test.sh neovim|emacs FERROX_ASM ROM_FOLDER
set -u
here=$(cd "$(dirname "$0")" && pwd)
editor=$1
FERROX_ASM=$2 FERROX_ROM=$3
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
cp "$here/program.asm" "$work/program.asm"
cd "$work" || exit 1
export FERROX_ASM FERROX_ROM PROGRAM="$work/program.asm" HOME="$work" XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" XDG_STATE_HOME="$work" XDG_CACHE_HOME="$work"
case $editor in
  neovim) timeout 60 nvim --headless --clean -u "$here/neovim_test.lua" program.asm >seen.txt 2>&1 ;;
  emacs) timeout 60 emacs --batch -q -l "$here/eglot_test.el" >seen.txt 2>&1 ;;
esac
cat seen.txt
status=0
expect() {
  grep -qF -- "$1" seen.txt || { echo "MISSING: $1"; status=1; }
}
expect "hover:"
expect "lda #\$hh (Immediate)"
expect "**2** cycles"
expect "undefined symbol 'PUTZ'"
expect "definition: line 4"
if [ "$editor" = neovim ]; then expect "diagnostic: line 5 col 17-21"; else expect "diagnostic: line 5"; fi
if grep -qF "cannot open include file" seen.txt; then echo "board.inc was not found"; status=1; fi
exit $status
