#!/usr/bin/env bash
# Installs what is missing and builds the Debian package in a build folder of its own, with Debian's
# hardening flags and without tests or benchmarks. Prints the package's path last.
#
#   scripts/package.sh [--no-install] [CMAKE_ARGUMENT...]
#       --no-install   install no packages (what is missing then fails the build)
#       e.g. scripts/package.sh -DFETCH_PUBLISHER_MAINTAINER="Ana Ruiz <ana@studio.example>"
#
# The folder is build-package, or $PACKAGE_BUILD_DIR.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PACKAGE_BUILD_DIR:-$root/build-package}

if [ "${1:-}" = --no-install ]; then
    shift
else
    # dpkg-buildflags and dpkg-shlibdeps; CPack looks at each file with `file` before dpkg-shlibdeps.
    "$root/scripts/install-deps.sh" dpkg-dev file
fi

# Debian's flags for packages (stack protector, _FORTIFY_SOURCE, format checks, RELRO), with immediate
# binding too; asked from the source folder, which their file-prefix map names. CMake reads no CPPFLAGS,
# so they go in front of CXXFLAGS; there is no C code for CFLAGS. The build type None adds nothing.
# Control-flow protection (CET) is on by default only from Debian 13's dpkg on, so it is asked here.
flag() { (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="$(flag CPPFLAGS) $(flag CXXFLAGS) -fcf-protection" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flag LDFLAGS)" -DCMAKE_MODULE_LINKER_FLAGS="$(flag LDFLAGS)" \
    -DFETCH_PUBLISHER_TESTS=OFF -DFETCH_PUBLISHER_BENCH=OFF -DFETCH_PUBLISHER_SANITIZE=OFF "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB >&2)

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
revision=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_RELEASE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$build/fetch-publisher_${version}-${revision}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "package.sh: cpack made no ${deb##*/}" >&2; exit 1; }
echo "$deb"
