#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing.
set -euo pipefail

# libclang-rt-14-dev holds the runtime libFuzzer links against; clang only recommends it.
packages=(cmake ninja-build g++ libncurses-dev libgtest-dev libbenchmark-dev tmux clang libclang-rt-14-dev
          libcli11-dev nlohmann-json3-dev libcairo2-dev libpugixml-dev
          libspng-dev libgif-dev libsndfile1-dev libkainjow-mustache-dev "$@")
missing=()
for pkg in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo_cmd=(sudo -n)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
  sudo_cmd=(sudo)
else
  echo "Cannot install packages (not root and no sudo). Please install: ${missing[*]}" >&2
  exit 1
fi
if ! { "${sudo_cmd[@]}" apt-get update -qq && \
       DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; then
  echo "Installing failed. Please install: ${missing[*]}" >&2
  exit 1
fi
