#!/bin/sh
# Installs code-server from package-lock.json into DEST (npm ci), offline-safe; skipped when DEST already
# holds this lock's install. Its native modules build from source (their prebuilt downloads are not
# reached) with the Debian packages checked below; Debian's ripgrep stands in for a download.
#   install.sh DEST
set -eu
missing=
for package in build-essential pkg-config libkrb5-dev libsecret-1-dev libxkbfile-dev libx11-dev ripgrep; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing="$missing $package"
done
if [ -n "$missing" ]; then
  echo "code-server's install needs:$missing (apt-get install -y$missing)"
  exit 1
fi
here=$(cd "$(dirname "$0")" && pwd)
dest=$1
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
if [ -x "$dest/node_modules/.bin/code-server" ] && cmp -s "$here/package-lock.json" "$dest/package-lock.json"; then
  exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$dest/"
export TMPDIR="$dest/tmp"
# @vscode/ripgrep's postinstall downloads rg from GitHub unless its cache holds the tarball: give it Debian's.
cache=$TMPDIR/vscode-ripgrep-cache-1.15.11
mkdir -p "$cache" "$TMPDIR/rg"
cp "$(command -v rg)" "$TMPDIR/rg/rg"
tar czf "$cache/ripgrep-v13.0.0-10-x86_64-unknown-linux-musl.tar.gz" -C "$TMPDIR/rg" rg
cd "$dest"
# unsafe_perm: code-server's postinstall refuses to run as root without it; yes: node-pty's runs npx node-gyp.
npm_config_unsafe_perm=true npm_config_yes=true npm ci --no-audit --no-fund --foreground-scripts >install.log 2>&1 ||
  { tail -40 install.log; exit 1; }
rm -rf "$TMPDIR"
