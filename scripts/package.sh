#!/usr/bin/env bash
# Installs what is missing, builds the program for release and makes its Debian
# package (build-package/parchwise-configurator_*.deb), saying where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build-package -j2
(cd build-package && cpack)
package=$(ls -t build-package/parchwise-configurator_*.deb | head -n 1)
echo "Package: $PWD/$package (install with: apt-get install ./$package)"
