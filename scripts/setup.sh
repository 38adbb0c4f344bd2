# Shared by scripts/play and scripts/test: install what a fresh Debian 12 machine lacks,
# then configure and build incrementally.
#   SONAVEL_BUILD_DIR  build tree (default: build)
#   SONAVEL_SANITIZE   1 builds with AddressSanitizer and UndefinedBehaviorSanitizer
#   SONAVEL_JOBS       parallel build jobs (default: every core)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${SONAVEL_BUILD_DIR:-$root/build}
case "$build_dir" in /*) ;; *) build_dir=$root/$build_dir ;; esac

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core fonts-liberation2
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libcdio-dev libcdio-paranoia-dev libasound2-dev
  libsqlite3-dev liblmdb-dev libleveldb-dev python3
  libdiscid-dev ca-certificates
  libflac-dev flac
  xvfb xauth xdotool x11-apps x11-utils openbox imagemagick weston qt6-wayland
  dbus-daemon playerctl desktop-file-utils appstream libglib2.0-bin
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  clang libclang-rt-14-dev libfuzzer-14-dev
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run as root:"
    echo "  apt-get install -y ${missing[*]}"
    exit 1
  fi
}

# configure_and_build [TARGET...]: every target, or only those named (and what they need).
configure_and_build() {
  local sanitize=OFF
  [ "${SONAVEL_SANITIZE:-0}" = 1 ] && sanitize=ON
  cmake -S "$root" -B "$build_dir" -DSONAVEL_SANITIZE=$sanitize >/dev/null
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$build_dir" -j "${SONAVEL_JOBS:-$(nproc)}" "${targets[@]}"
}
