#!/usr/bin/env bash
# Checks the install rules and the Debian package on throwaway folders, removed on exit.
#
#   check-install.sh prefix <cmake> <build dir> <source dir> <version> <built executable>
#   check-install.sh deb    <cpack> <build dir> <source dir> <version> <built executable>
#
# prefix: `cmake --install` into a fresh prefix; deb: `cpack -G DEB`, then the package's files, modes,
# control fields and conffiles. Both make sure the database password is in the settings file only.
set -euo pipefail

if [ $# -ne 6 ]; then
    echo "usage: $0 prefix|deb <cmake or cpack> <build dir> <source dir> <version> <built executable>" >&2
    exit 2
fi
mode=$1 tool=$2 build=$3 source=$4 version=$5 executable=$6

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d "${TMPDIR:-/tmp}/fetch-publisher-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

[ -x "$executable" ] || { echo "FAIL: $executable is not built; build the project first" >&2; exit 1; }

shipped_settings=$source/config/fetch-publisher.conf
password=$(sed -n 's/^[[:space:]]*password[[:space:]]*=[[:space:]]*//p' "$shipped_settings" | head -n 1)
password=${password%"${password##*[![:space:]]}"}
# Without a password to look for, the leak checks below would pass on anything.
[ -n "$password" ] || { echo "FAIL: no password= in $shipped_settings" >&2; exit 1; }

# True if the file holds the text as UTF-8 or as UTF-16 (QStringLiteral): NUL bytes are dropped first.
holds() {
    tr -d '\0' <"$1" >"$work/stripped"
    grep -q -F -- "$2" "$work/stripped"
}

# Every file under $1 other than the settings file $2 must be free of the password; the settings file
# must hold it, which also shows the search finds it.
check_password_confined() {
    local root=$1 settings=$2 file
    holds "$settings" "$password" || fail "the password is not found in $settings: the search is broken"
    while IFS= read -r -d '' file; do
        [ "$file" = "$settings" ] && continue
        if holds "$file" "$password"; then
            fail "the database password is in ${file#"$root"}"
        fi
    done < <(find "$root" -type f -print0)
}

check_desktop_entry() {
    local entry=$1 line
    for line in Type=Application 'Name=Fetch Publisher' Exec=fetch-publisher Icon=fetch-publisher \
        Terminal=false 'Categories=Utility;Development;Database;'; do
        grep -q -x -F -- "$line" "$entry" || fail "${entry##*/} lacks the line '$line'"
    done
    grep -q '^Comment=.' "$entry" || fail "${entry##*/} has no Comment"
    if command -v desktop-file-validate >/dev/null; then
        # Hints (e.g. several main categories, asked for on purpose) are advice; errors fail.
        desktop-file-validate "$entry" >"$work/validate" 2>&1 || { cat "$work/validate" >&2; fail "desktop-file-validate rejects ${entry##*/}"; }
    else
        echo "note: desktop-file-validate not installed; only the keys were checked"
    fi
}

check_icon() {
    local icon=$1
    grep -q '<svg[[:space:]]' "$icon" || fail "${icon##*/} is not an SVG image"
    if command -v xmllint >/dev/null; then
        xmllint --noout "$icon" || fail "${icon##*/} is not well-formed XML"
    fi
}

check_prefix() {
    local prefix=$work/prefix
    "$tool" --install "$build" --prefix "$prefix"

    local installed=$prefix/bin/fetch-publisher
    if [ ! -f "$installed" ] || [ ! -x "$installed" ]; then fail "bin/fetch-publisher missing or not executable"; fi

    local found
    mapfile -t found < <(find "$prefix" -name fetch-publisher.conf)
    if [ ${#found[@]} -ne 1 ]; then
        fail "expected one installed fetch-publisher.conf, found ${#found[@]}: ${found[*]}"
        return
    fi
    local settings=${found[0]}
    [ "$settings" = "$prefix/etc/fetch-publisher/fetch-publisher.conf" ] \
        || fail "settings installed as ${settings#"$prefix"/}, not etc/fetch-publisher/fetch-publisher.conf"
    [ "$(stat -c %a "$settings")" = 600 ] || fail "settings file mode is $(stat -c %a "$settings"), not 600"
    cmp -s "$settings" "$shipped_settings" || fail "installed settings differ from config/fetch-publisher.conf"

    # The tool looks beside itself first, then at <exe dir>/../etc/fetch-publisher/fetch-publisher.conf.
    # The installed file must be the one that path reaches, nothing beside the executable may shadow it,
    # and the executable must carry that very relative path.
    [ ! -e "$prefix/bin/fetch-publisher.conf" ] || fail "a fetch-publisher.conf beside the executable shadows the installed one"
    local relative
    relative=$(realpath --relative-to="$prefix/bin" "$settings")
    [ "$(realpath -e "$prefix/bin/$relative")" = "$(realpath -e "$settings")" ] || fail "cannot reach settings from bin/"
    holds "$installed" "$relative" || fail "the executable does not look for its settings at $relative"

    local entry=$prefix/share/applications/fetch-publisher.desktop
    local icon=$prefix/share/icons/hicolor/scalable/apps/fetch-publisher.svg
    if [ -f "$entry" ]; then check_desktop_entry "$entry"; else fail "desktop entry missing"; fi
    if [ -f "$icon" ]; then check_icon "$icon"; else fail "icon missing"; fi

    check_password_confined "$prefix" "$settings"
}

# Prints "name version" for each relation of a Depends value ("a (>= 1), b" -> "a 1", "b ").
relations() {
    printf '%s\n' "$1" | tr ',' '\n' \
        | sed -E 's/^[[:space:]]+//; s/[[:space:]]+$//; s/^([^ (]+)[[:space:]]*(\(>=[[:space:]]*([^)]*)\))?.*$/\1 \3/'
}

check_deb() {
    "$tool" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out"

    local deb
    deb=$work/out/fetch-publisher_${version}_$(dpkg --print-architecture).deb
    if [ ! -f "$deb" ]; then
        fail "cpack made no ${deb##*/}; it made: $(ls "$work/out")"
        return
    fi

    # Listing lines: mode owner/group size date time path.
    dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$work/listing"
    cat "$work/listing"
    local expect
    for expect in \
        '-rwxr-xr-x root/root ./usr/bin/fetch-publisher' \
        '-rw------- root/root ./etc/fetch-publisher/fetch-publisher.conf' \
        '-rw-r--r-- root/root ./usr/share/applications/fetch-publisher.desktop' \
        '-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/fetch-publisher.svg'; do
        grep -q -x -F -- "$expect" "$work/listing" || fail "the package lacks '$expect'"
    done
    # Anything else (a staging path, /usr/etc) would be a packaging fault.
    if awk '{ print $3 }' "$work/listing" | grep -v -E '^\./(usr/|etc/|$)' >"$work/stray"; then
        fail "paths outside /usr and /etc: $(tr '\n' ' ' <"$work/stray")"
    fi

    [ "$(dpkg-deb -f "$deb" Package)" = fetch-publisher ] || fail "Package is not fetch-publisher"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
    [ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "Section is not utils"

    local depends names
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    names=$(relations "$depends" | cut -d ' ' -f 1)
    local needed
    for needed in libmariadb3 libqt6widgets6 libqt6network6 libqt6gui6 libqt6core6; do
        grep -q -x -F -- "$needed" <<<"$names" || fail "Depends lacks $needed"
    done

    dpkg-deb -e "$deb" "$work/control"
    if [ -f "$work/control/conffiles" ]; then
        grep -q -x -F /etc/fetch-publisher/fetch-publisher.conf "$work/control/conffiles" \
            || fail "conffiles does not list /etc/fetch-publisher/fetch-publisher.conf"
        local conffile
        while IFS= read -r conffile; do
            grep -q -F -- " .$conffile" <<<"$(awk '{ print $1, $3 }' "$work/listing")" \
                || fail "conffiles lists $conffile, which the package does not hold"
        done <"$work/control/conffiles"
    else
        fail "the package has no conffiles"
    fi

    local root=$work/root
    dpkg-deb -x "$deb" "$root"
    cmp -s "$root/etc/fetch-publisher/fetch-publisher.conf" "$shipped_settings" \
        || fail "packaged settings differ from config/fetch-publisher.conf"

    # Every shared library the packaged binary links must be declared, at no lower a floor than
    # dpkg-shlibdeps computes: the Depends line is written by hand.
    if ! command -v dpkg-shlibdeps >/dev/null; then
        fail "dpkg-shlibdeps missing (package dpkg-dev; scripts/install-deps.sh installs it)"
    else
        mkdir -p "$work/shlibs/debian"
        touch "$work/shlibs/debian/control"
        local computed
        computed=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$root/usr/bin/fetch-publisher" 2>/dev/null)
        computed=${computed#shlibs:Depends=}
        [ -n "$computed" ] || fail "dpkg-shlibdeps found no libraries"
        echo "dpkg-shlibdeps: $computed"
        local name floor declared
        while read -r name floor; do
            if ! grep -q -x -F -- "$name" <<<"$names"; then
                fail "Depends lacks $name, which the binary links"
                continue
            fi
            [ -n "$floor" ] || continue
            declared=$(relations "$depends" | awk -v n="$name" '$1 == n { print $2 }')
            if [ -z "$declared" ] || ! dpkg --compare-versions "$declared" ge "$floor"; then
                fail "Depends asks $name (>= ${declared:-any}); the binary needs (>= $floor)"
            fi
        done < <(relations "$computed")
    fi

    check_password_confined "$root" "$root/etc/fetch-publisher/fetch-publisher.conf"
}

case $mode in
prefix) check_prefix ;;
deb) check_deb ;;
*) echo "unknown mode $mode" >&2; exit 2 ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all $mode checks passed"
