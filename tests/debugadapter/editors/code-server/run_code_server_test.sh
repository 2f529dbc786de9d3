#!/bin/sh
# VS Code in the browser (code-server, installed by install.sh) with the built .vsix, in headless
# Chromium, on a scratch workspace of copies of examples/sum.asm and key.asm, driven by DRIVE (a script
# of this folder's kind, e.g. drive.js: debugging through ferrox --dap; its head says what it checks):
#   run_code_server_test.sh DRIVE CODE_SERVER_FOLDER VSIX FERROX FERROX_ASM SOURCE_FOLDER [SCREENSHOT.png]
# DRIVE gets the DevTools port, the workbench's address and a screenshot's name; the screenshot it takes
# is kept at SCREENSHOT.png when that is named.
set -u
drive=$1 servers=$2 vsix=$3 ferrox=$4 ferrox_asm=$5 source=$6 keep=${7:-}
code_server=$servers/node_modules/.bin/code-server
if [ ! -x "$code_server" ]; then
  echo "code-server is not installed in $servers (make test-editors installs it)"
  exit 1
fi
work=$(mktemp -d)
server_pid= browser_pid=
cleanup() {
  # Both run in process groups of their own: the extension host and the adapters end with them.
  [ -n "$browser_pid" ] && kill -- "-$browser_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill -- "-$server_pid" 2>/dev/null
  sleep 0.2
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
mkdir -p "$work/ws" "$work/user/User" "$work/extensions" "$work/xdg" "$work/tmp" "$work/browser"
cp "$source/examples/sum.asm" "$source/examples/key.asm" "$work/ws/"
export XDG_CONFIG_HOME="$work/xdg" XDG_DATA_HOME="$work/xdg" XDG_CACHE_HOME="$work/xdg" XDG_STATE_HOME="$work/xdg"
export HOME="$work" TMPDIR="$work/tmp"
# Nothing from the network: no extension gallery, no telemetry, no update checks.
export EXTENSIONS_GALLERY='{"serviceUrl":""}'
cat >"$work/user/User/settings.json" <<EOF
{
  "workbench.startupEditor": "none",
  "telemetry.telemetryLevel": "off",
  "extensions.autoCheckUpdates": false,
  "extensions.autoUpdate": false,
  "extensions.ignoreRecommendations": true,
  "update.mode": "none",
  "workbench.enableExperiments": false,
  "security.workspace.trust.enabled": false,
  "ferrox.simulator": "$ferrox",
  "ferrox.assembler": "$ferrox_asm"
}
EOF
t0=$(date +%s.%N)
"$code_server" --user-data-dir "$work/user" --extensions-dir "$work/extensions" --install-extension "$vsix" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

setsid "$code_server" --auth none --bind-addr 127.0.0.1:0 --disable-telemetry --disable-update-check \
  --disable-workspace-trust --user-data-dir "$work/user" --extensions-dir "$work/extensions" "$work/ws" \
  >"$work/server.log" 2>&1 &
server_pid=$!
setsid chromium --headless --no-sandbox --disable-gpu --no-first-run --no-default-browser-check \
  --remote-debugging-port=0 --user-data-dir="$work/browser" about:blank >"$work/browser.log" 2>&1 &
browser_pid=$!

# Both chose a free port; each says which.
server_port= browser_port=
tries=0
while [ $tries -lt 300 ] && { [ -z "$server_port" ] || [ -z "$browser_port" ]; }; do
  sleep 0.1
  tries=$((tries + 1))
  server_port=$(sed -n 's|.*HTTP server listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
  [ -f "$work/browser/DevToolsActivePort" ] && browser_port=$(head -1 "$work/browser/DevToolsActivePort")
done
if [ -z "$server_port" ] || [ -z "$browser_port" ]; then
  echo "code-server or Chromium did not start"
  cat "$work/server.log"
  exit 1
fi

status=0
timeout 180 node --experimental-websocket --no-warnings "$drive" "$browser_port" \
  "http://127.0.0.1:$server_port/?folder=$work/ws" "$work/shot.png" || status=1
if [ $status -ne 0 ]; then
  echo "--- code-server's log"
  cat "$work/server.log"
fi
[ -n "$keep" ] && [ -f "$work/shot.png" ] && cp "$work/shot.png" "$keep"
[ -n "$keep" ] && [ -f "$work/shot-failed.png" ] && cp "$work/shot-failed.png" "${keep%.png}-failed.png"
echo "code-server test: $(awk "BEGIN { printf \"%.1f\", $(date +%s.%N) - $t0 }") s"
exit $status
