#!/usr/bin/env bash
# Set-up, build and test entry point of Serivox.
#   ./dev.sh run    install what is missing, build everything (release), run the program
#                   serivox4 with the files named after `run`
#   ./dev.sh test   install what is missing, build with ASan+UBSan, run every test and
#                   every fuzz target over its seed corpus and a second more; then
#                   build what `run` builds, as `run` builds it, and run its unit tests
# This script is the one place that lists the Debian packages the project needs.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  # lld links the many test and fuzz programs faster than the default linker.
  clang libclang-rt-14-dev lld
  libgtest-dev libbenchmark-dev
  # The platform layer draws through Qt; previews rasterise with FreeType.
  qt6-base-dev libfreetype-dev fonts-dejavu-core
  # The installed font families are read from fontconfig, as fc-list lists them.
  libfontconfig-dev
  # tools/gen-data builds data/ from the published tables these packages carry;
  # the tests check that the committed data still equals what it generates.
  python3 python3-fonttools unicode-data ghostscript fonts-urw-base35 perl
  # Macros run in the embedded interpreter, bound through PyCXX, whose sources
  # the scripting module compiles.
  libpython3.11-dev python3-cxx-dev
  # Generated Type 1 fonts are checked by decoding them with t1utils.
  t1utils
  # The CMap reader is tested on published CMap resources.
  poppler-data
  # Written sfnt fonts are compared with ttx dumps of the originals, sanitised
  # with ots-sanitize, and the fuzz seeds are cut with pyftsubset.
  fonttools opentype-sanitizer
  # Written TrueType fonts are shaped with hb-shape.
  libharfbuzz-bin
  # The autohinter's benchmark times ttfautohint on the same font as its yardstick.
  ttfautohint
  # The CFF reader is compared with FreeType on these OpenType fonts, and reads
  # real numbers under a German locale built from the locales package.
  fonts-freefont-otf locales
  # Whole TrueType fonts with rotated composites and a glyph named "null" are
  # imported, exported and compared with FreeType and fontTools.
  fonts-freefont-ttf
  # Tests that need a display run on a virtual X server (xvfb-run needs xauth);
  # xclip is the other program on the X clipboard, imagemagick's import and
  # compare check what the server shows, and xdotool presses real X keys.
  xvfb xauth xclip imagemagick xdotool
  # The web client checks certificates against the system's roots; its https
  # test makes a root and a server certificate of its own with openssl.
  ca-certificates openssl
  # Printed PDF files are read back with poppler-utils: pdfinfo for the page
  # size, pdftoppm and pdfimages for what the page shows.
  poppler-utils
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  # A fresh machine often runs another package manager at first boot: wait
  # for its lock (up to ten minutes) rather than fail at once.
  local wait=(-o DPkg::Lock::Timeout=600)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

njobs() { nproc 2>/dev/null || echo 2; }

# The compiler cache keys on paths relative to this tree, so that a clone in
# another folder (CI's) reuses what any clone compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

# The build users run: the default compiler, optimised, with the benchmarks
# (targets given after the tree's own: `serivox_benchmarks`). The window
# layers' tests and the client tests are left to the sanitizer tree
# (tests/CMakeLists.txt says why).
build_release() {
  configure_and_build build/release -DCMAKE_BUILD_TYPE=Release -DSERIVOX_BENCH=ON \
    -DSERIVOX_WINDOW_TESTS=OFF -DSERIVOX_CLIENT_TESTS=OFF -- "$@"
}

# configure_and_build <dir> <cmake options...> [-- <extra targets...>]
configure_and_build() {
  local dir=$1; shift
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  targets=("$@")
  cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
  cmake --build "$dir" -j "$(njobs)"
  if [ ${#targets[@]} -gt 0 ]; then cmake --build "$dir" -j "$(njobs)" --target "${targets[@]}"; fi
}

cmd=${1:-}
case "$cmd" in
  run)
    install_packages
    build_release serivox_benchmarks
    # Arguments after `run` are files to open.
    exec build/release/bin/serivox4 "${@:2}"
    ;;
  test)
    install_packages
    CC=clang CXX=clang++ configure_and_build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DSERIVOX_SANITIZE=ON -DSERIVOX_FUZZ=ON -DSERIVOX_WERROR=ON
    ctest --test-dir build/test --output-on-failure -j "$(njobs)" "${@:2}"
    # The build users run is tested too: another compiler and optimiser find
    # faults the sanitizer build does not (the fuzz runs stay above). The
    # benchmarks are left to `run`: no test runs them.
    build_release
    ctest --test-dir build/release --output-on-failure -j "$(njobs)" -L unit "${@:2}"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
