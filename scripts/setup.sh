#!/usr/bin/env bash
# Installs the Debian packages Orvelle builds with (as root), or says which line to run.
set -euo pipefail
# libsdl2-mixer-dev brings the Ogg Vorbis decoder the music streams through. The sound
# tools (tools/: the music renderer, the sound report) and their tests add FluidSynth,
# the Vorbis encoder, python3 (content/sound/music/compose.py writes the MIDI files) and
# the General MIDI SoundFont the music is rendered with.
# libpixman-1-dev: the compositor benchmark weighs pixman against our own blending.
# xvfb and libxtst-dev: the real-window test plays in a virtual X display with real
# pointer events; xdotool drives that display by hand.
# The browser build and its test (scripts/web.sh): Debian's emscripten and ninja,
# dpkg-dev for the libraries' source packages, fonttools to cut the fonts, chromium, and
# npm for puppeteer-core.
packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libsdl2-mixer-dev nlohmann-json3-dev libfontconfig-dev fonts-noto-cjk fonts-noto-core libgtest-dev libbenchmark-dev
  libfluidsynth-dev libvorbis-dev python3 musescore-general-soundfont-small libpixman-1-dev
  xvfb xdotool libx11-dev libxtst-dev emscripten ninja-build dpkg-dev fonttools chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node from elsewhere may bring its own npm (and conflict with Debian's).
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "Orvelle needs these Debian packages. Run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
