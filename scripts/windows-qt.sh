#!/usr/bin/env bash
# Cross-builds a small shared Qt for Windows (Core, Gui, Widgets, Test, the windows platform and
# style plugins) from Debian's source of the installed qt6-base-dev, so it matches the host tools
# (moc, rcc, uic) it is built with. The result is kept in a cache folder named after the Qt
# version, the compiler version and the configure flags; a later run finds it there. Prints the
# folder (the Qt prefix) on its last line.
# The cache lies in $PARCHWISE_CACHE, else $XDG_CACHE_HOME/parchwise-configurator, else ~/.cache/...
set -euo pipefail
cd "$(dirname "$0")/.."

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
compiler_version=$(x86_64-w64-mingw32-g++-posix --version | head -n 1)
flags=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_pkg_config=OFF -DFEATURE_freetype=OFF -DFEATURE_dynamicgl=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_windeployqt=OFF -DFEATURE_androiddeployqt=OFF
    # Debian's source leaves out the tablet library; DirectWrite 3 needs Direct2D, which is off;
    # the window-system plugin only builds without OpenGL when OpenGL is not loaded dynamically.
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
)
key=$(printf '%s\n' "$qt_version" "$compiler_version" "${flags[@]}" | sha256sum | cut -c1-12)
cache=${PARCHWISE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/parchwise-configurator}
prefix=$cache/qt-mingw/${qt_version%%+*}-$key
if [[ -f $prefix/.complete ]]; then
    echo "$prefix"
    exit 0
fi

work=$cache/qt-mingw/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$prefix"
# Private source entries made from the machine's own apt sources (its mirror, proxy and keys), for
# source packages; the system's own apt configuration is left as it is.
scripts/apt-source-entries.sh "$work/apt/sources.list.d"
if ! grep -qs . "$work"/apt/sources.list.d/*; then
    echo "No apt source for this Debian release was found in /etc/apt; cannot fetch Qt's source." >&2
    exit 1
fi
apt_options=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
    -o "Dir::State::Lists=$work/apt/lists")
apt-get "${apt_options[@]}" update >&2
(cd "$work" && apt-get "${apt_options[@]}" source --download-only "qt6-base=$qt_version" >&2)
tar -C "$work" -xf "$work"/qt6-base_*.orig.tar.xz
tar -C "$work" -xf "$work"/qt6-base_*.debian.tar.xz
source_dir=$(echo "$work"/qtbase-everywhere-src-*)
# Debian's security fixes; its packaging patches are for its own native build.
for patch in $(grep -E '^cve' "$work/debian/patches/series"); do
    patch -d "$source_dir" -p1 -s <"$work/debian/patches/$patch" >&2
done

# The toolchain file is kept beside Qt, which refers to it from its own toolchain file.
cp cmake/mingw-w64.cmake "$prefix/mingw-w64.cmake"
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${flags[@]}" >&2
cmake --build "$work/build" -j2 >&2
cmake --install "$work/build" >&2
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
