# The Debian packages that the project's commands need, in one list. Sourced by ./run, ./test and ./bench.
# (clang only recommends its sanitizer and fuzzing run-time, which the installer below leaves out unless named;
# locales holds the definitions from which ./test makes the decimal-comma locale that the number tests switch to.)

ZURTL_PACKAGES_BUILD="cmake ninja-build g++ ccache pkg-config liblua5.1-0-dev zlib1g-dev libfltk1.3-dev libx11-dev libiberty-dev libdeflate-dev"
ZURTL_PACKAGES_TEST="libgtest-dev libgmock-dev libglm-dev zip p7zip-full libarchive-tools python3 locales lua5.1 lua-dkjson lua-penlight lua-inspect"
ZURTL_PACKAGES_TEST_ALL="clang libclang-rt-14-dev clang-format clang-tidy xvfb xdotool x11-apps imagemagick"
ZURTL_PACKAGES_BENCH="libbenchmark-dev libpugixml-dev rapidjson-dev libphysfs-dev libglm-dev libbullet-dev libmsgpack-cxx-dev libdeflate-dev"

# Installs whichever of the named packages are missing; where that is impossible, names them and fails.
zurtl_require_packages() {
    local missing=()
    local package
    for package in "$@"; do
        [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = 'install ok installed' ] || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null; then
        echo "Missing packages (install them by hand): ${missing[*]}" >&2
        return 1
    fi
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing packages (run as root to install them): ${missing[*]}" >&2
            return 1
        fi
        sudo="sudo"
    fi
    echo "Installing missing packages: ${missing[*]}"
    $sudo apt-get update -qq >/dev/null || true
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Configures and builds one preset, with a bounded number of parallel jobs; ZURTL_CONFIGURE_OPTIONS adds to the
# preset's settings.
zurtl_build() {
    local preset=$1
    shift
    # shellcheck disable=SC2086
    cmake --preset "$preset" ${ZURTL_CONFIGURE_OPTIONS:-} >/dev/null
    cmake --build --preset "$preset" -j "${ZURTL_JOBS:-$(nproc)}" "$@"
}
