#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; packages already
# installed are left alone, so running this again costs only a dpkg query.
set -euo pipefail

build_packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-svg-dev qt6-qpa-plugins
  libsane-dev sane-utils libsane1
  libjpeg62-turbo-dev libpng-dev libtiff-dev libgif-dev
  xdg-utils fonts-noto-cjk
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libcups2-dev
  libtesseract-dev tesseract-ocr-eng tesseract-ocr-chi-sim
  mate-backgrounds  # the photograph on the simulated scanner's page
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  qpdf poppler-utils imagemagick graphicsmagick libimage-exiftool-perl
  libtiff-tools  # tiffinfo reads the documents of many pages
  img2pdf  # the benchmark of a document's Finish runs beside it
  xvfb xauth dbus xdotool x11-utils openbox dunst claws-mail
  at-spi2-core python3-pyatspi
  clang libclang-rt-14-dev
  # The print tests' own CUPS server: cupsd and its filters, the PDF
  # printer's description (cups-pdf) and Ghostscript for its PDF files.
  cups printer-driver-cups-pdf ghostscript
  libreoffice-writer-nogui
  file
  scanbd
  desktop-file-utils appstream man-db lintian
)
# The tools the benchmarks time beside ours.
bench_packages=(
  libjpeg-turbo-progs img2pdf
  groff-base ghostscript graphicsmagick  # the outside page (bench/profiles/outside-page.sh)
)

want=("${build_packages[@]}")
if [[ "${1:-}" == "--test" || "${1:-}" == "--bench" ]]; then
  want+=("${test_packages[@]}")
fi
if [[ "${1:-}" == "--bench" ]]; then
  want+=("${bench_packages[@]}")
fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
