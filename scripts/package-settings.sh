# SPDX-License-Identifier: MIT
# Sourced by scripts/package.sh and scripts/test.sh: the CMake settings of a
# build that the Debian packages are made from, in `package_settings`. A
# release build under the prefix /usr with what Debian builds its own
# packages with and lintian looks for: stack protector, fortified
# functions, read-only relocations bound at start (dpkg-buildflags with
# hardening=+all). Run from the top of the checkout: the flags map its path
# away.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
package_settings=(
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX=/usr
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
  -DPIXTRATE_SANITIZE=
)

# package_settings_of BUILD: fails, naming the first difference, unless the
# build was configured with those settings.
package_settings_of() {
  local cache="$1/CMakeCache.txt" setting name value found
  [ -f "$cache" ] || { echo "$1 is no configured build" >&2; return 1; }
  for setting in "${package_settings[@]}"; do
    setting=${setting#-D}
    name=${setting%%=*}
    value=${setting#*=}
    found=$(sed -n "s/^$name:[A-Z]*=//p" "$cache")
    if [ "$found" != "$value" ]; then
      echo "$1 has $name='$found', not '$value'" >&2
      return 1
    fi
  done
}
