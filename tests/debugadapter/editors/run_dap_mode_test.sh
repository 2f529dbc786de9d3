#!/bin/sh
# Runs Emacs's dap-mode (batch) against ferrox --dap on a copy of examples/sum.asm and checks what it saw:
#   run_dap_mode_test.sh FERROX SOURCE_FOLDER
set -u
here=$(cd "$(dirname "$0")" && pwd)
FERROX=$1 SOURCE_FOLDER=$2
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
cp "$SOURCE_FOLDER/examples/sum.asm" "$work/sum.asm"
cd "$work" || exit 1
mkdir home
export FERROX PROGRAM="$work/sum.asm" HOME="$work/home" XDG_CONFIG_HOME="$work/home" XDG_DATA_HOME="$work/home" \
  XDG_STATE_HOME="$work/home" XDG_CACHE_HOME="$work/home"
timeout 60 emacs --batch -q --eval "(setq user-emacs-directory \"$work/home/\")" -l "$here/dap_mode_test.el" \
  >seen.txt 2>&1
cat seen.txt
status=0
expect() {
  grep -qE -- "$1" seen.txt || { echo "MISSING: $1"; status=1; }
}
# Stopped on NEXT's line in the subroutine START, with the first entry next (X at TABLE, B the count) ...
expect "^stopped: t$"
expect "^frame 0: START sum.asm:12$"
expect "^scope Registers: A=\\\$00 B=\\\$10 D=\\\$0010 X=\\\$1029 .* PC=\\\$100c "
expect "^scope Flags: E=false F=true H=false I=true N=false Z=true V=false C=false$"
expect "^scope Names: .*TOTAL=byte \\\$00, word \\\$0000"
# ... then once round the loop: the second entry next, the first one added.
expect "^stopped again: t$"
expect "^scope Registers: A=\\\$00 B=\\\$0f D=\\\$000f X=\\\$102a .* PC=\\\$100c "
expect "^scope Names: .*TOTAL=byte \\\$00, word \\\$0010"
expect "^ended: t$"
expect "^output: .*087f"
# dap-mode kills the adapter without disconnect: no ferrox may be left behind (its folder is ours).
left() {
  for pid in $(pgrep -x ferrox); do [ "$(readlink "/proc/$pid/cwd")" = "$work" ] && return 0; done
  return 1
}
tries=0
while left && [ $tries -lt 20 ]; do sleep 0.1; tries=$((tries + 1)); done
if left; then echo "ferrox --dap is still running"; status=1; fi
exit $status
