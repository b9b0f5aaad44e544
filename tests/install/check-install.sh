#!/usr/bin/env bash
# Checks the install rules, the Debian package and the build folder's settings copy on throwaway folders,
# removed on exit (and the package, its group and two throwaway users, when it was installed).
#
#   check-install.sh prefix         <source> <built tool> <icon_lookup> <cmake> <build dir>
#   check-install.sh deb            <source> <built tool> <icon_lookup> <version> <package build dir>
#   check-install.sh build-settings <source> <built tool> <icon_lookup> <cmake>
#
# prefix: `cmake --install` into a fresh prefix. deb: scripts/package.sh, then the package's files, control
# fields, lintian, hardening and, as root, the package installed: who may read its settings. Both make
# sure the database password is in the settings file only.
set -euo pipefail

if [ $# -lt 5 ]; then
    sed -n '5,7p' "$0" >&2
    exit 2
fi
mode=$1 source=$2 executable=$3 icon_lookup=$4
shift 4

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d "${TMPDIR:-/tmp}/fetch-publisher-install.XXXXXX")
chmod 755 "$work" # the throwaway users reach files under it
cleanup_steps=('rm -rf "$work"')
cleanup() { # the steps in the reverse order of their adding
    local i
    for ((i = ${#cleanup_steps[@]} - 1; i >= 0; i--)); do
        eval "${cleanup_steps[i]}" || true
    done
}
trap cleanup EXIT

needs() { # needs COMMAND PACKAGE
    command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (package $2; scripts/test.sh installs it)" >&2; exit 1; }
}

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

# A RUNPATH would make the loader search folders before the system's, and lintian rejects it.
check_no_runpath() {
    if readelf -d "$1" | grep -E '\((RPATH|RUNPATH)\)' >"$work/runpath"; then
        fail "$2 carries a library search path: $(cat "$work/runpath")"
    fi
}

check_desktop_entry() {
    local entry=$1 line
    for line in Type=Application 'Name=Fetch Publisher' Exec=fetch-publisher Icon=fetch-publisher \
        Terminal=false; do
        grep -q -x -F -- "$line" "$entry" || fail "${entry##*/} lacks the line '$line'"
    done
    grep -q '^Comment=.' "$entry" || fail "${entry##*/} has no Comment"
    grep -q '^Keywords=.' "$entry" || fail "${entry##*/} has no Keywords"
    needs desktop-file-validate desktop-file-utils
    # Clean means no error, warning or hint (several main categories, for one, is a hint).
    desktop-file-validate "$entry" >"$work/validate" 2>&1 || true
    [ ! -s "$work/validate" ] || fail "desktop-file-validate on ${entry##*/}: $(cat "$work/validate")"
}

png_size() { # width x height from the PNG header
    local bytes
    read -r -a bytes < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(((bytes[2] << 8) + bytes[3]))x$(((bytes[6] << 8) + bytes[7]))"
}

# The icons, and Qt finding one by name in them as the window asks for it.
check_icons() {
    local icons=$1 size png
    grep -q '<svg[[:space:]]' "$icons/hicolor/scalable/apps/fetch-publisher.svg" 2>/dev/null ||
        fail "no SVG icon in hicolor/scalable/apps"
    for size in 16 24 32 48 64 128 256; do
        png=$icons/hicolor/${size}x$size/apps/fetch-publisher.png
        if [ ! -f "$png" ]; then
            fail "no ${size}x$size icon"
        elif [ "$(png_size "$png")" != "${size}x$size" ]; then
            fail "the icon in ${size}x$size is $(png_size "$png")"
        fi
    done
    # The folder's hicolor theme has no index.theme of its own: that comes from hicolor-icon-theme.
    [ -f /usr/share/icons/hicolor/index.theme ] || { fail "hicolor-icon-theme is not installed"; return; }
    mkdir -p "$work/xdg" && chmod 700 "$work/xdg"
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/xdg "$icon_lookup" "$icons" /usr/share/icons ||
        fail "Qt does not find the icon by name in $icons"
}

check_docs() {
    local docs=$1 man=$2
    [ -f "$docs/copyright" ] || { fail "no copyright file"; return; }
    head -n 1 "$docs/copyright" | grep -q -x -F 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not in the machine-readable format"
    gzip -t "$docs/changelog.Debian.gz" 2>/dev/null || fail "no compressed changelog.Debian.gz"
    gzip -t "$man/fetch-publisher.1.gz" 2>/dev/null || fail "no compressed manual page"
    # The README and its pages, laid out so that the README's links (and the pages' pictures) hold.
    [ -f "$docs/README.md" ] || { fail "no README.md in $docs"; return; }
    local target
    for target in $(grep -o -E '\]\(docs/[^)#]+' "$docs/README.md" | sed 's/^](//' | sort -u); do
        [ -f "$docs/$target" ] || fail "the installed README links to $target, which is not installed"
    done
}

# The installed completion, as bash runs it at a terminal (check-completion.sh holds the cases).
check_completion() {
    local script=$1
    [ -f "$script" ] || { fail "no bash completion at ${script#"$work"}"; return; }
    bash "$source/tests/install/check-completion.sh" "$script" >"$work/completion" 2>&1 ||
        fail "the installed completion: $(cat "$work/completion")"
    # bash-completion loads a command's completion from <data dir>/bash-completion/completions the first
    # time the command is completed: it must find ours there, under the command's name.
    local loaded
    loaded=$(HOME=$work XDG_DATA_DIRS=${script%/bash-completion/completions/*} bash --norc --noprofile -c \
        'source /usr/share/bash-completion/bash_completion && _completion_loader fetch-publisher
         complete -p fetch-publisher' 2>&1) || true
    [ "$loaded" = "complete -F _fetch_publisher fetch-publisher" ] ||
        fail "bash-completion's loader did not find the completion: $loaded"
}

check_prefix() {
    local cmake=$1 build=$2 prefix=$work/prefix
    "$cmake" --install "$build" --prefix "$prefix"

    local installed=$prefix/bin/fetch-publisher
    if [ ! -f "$installed" ] || [ ! -x "$installed" ]; then fail "bin/fetch-publisher missing or not executable"; fi

    local found
    mapfile -t found < <(find "$prefix" -name fetch-publisher.conf)
    if [ ${#found[@]} -ne 1 ]; then
        fail "expected one installed fetch-publisher.conf, found ${#found[@]}: ${found[*]}"
        return
    fi
    local settings=${found[0]}
    [ "$settings" = "$prefix/etc/fetch-publisher/fetch-publisher.conf" ] ||
        fail "settings installed as ${settings#"$prefix"/}, not etc/fetch-publisher/fetch-publisher.conf"
    [ "$(stat -c %a "$settings")" = 600 ] || fail "settings file mode is $(stat -c %a "$settings"), not 600"
    [ "$(stat -c %u "$settings")" = "$(id -u)" ] || fail "the settings file is not owned by the installer"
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
    if [ -f "$entry" ]; then check_desktop_entry "$entry"; else fail "desktop entry missing"; fi
    check_icons "$prefix/share/icons"
    check_docs "$prefix/share/doc/fetch-publisher" "$prefix/share/man/man1"
    check_completion "$prefix/share/bash-completion/completions/fetch-publisher"
    check_no_runpath "$installed" "the installed tool"
    # The command line maps Qt Core, not Qt's graphical libraries nor Qt D-Bus: those come with the window's
    # and the keyring's modules.
    local needed
    needed=$(readelf -d "$installed" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
    case " $needed" in
        *" libQt6Core.so"*) ;;
        *) fail "the installed tool does not link Qt Core: $needed" ;;
    esac
    case " $needed" in
        *" libQt6Gui.so"* | *" libQt6Widgets.so"* | *" libQt6DBus.so"* | *" libQt6Network.so"*)
            fail "the installed tool links more than Qt Core: $needed" ;;
    esac
    check_no_runpath "$executable" "the tool in the build folder"
    # The modules, where the installed executable looks for them (relative to its own folder), and the
    # executable carrying that very path.
    local modules module
    modules=$(find "$prefix" -type d -name fetch-publisher -path '*/lib*' -print -quit)
    if [ -z "$modules" ]; then
        fail "no module folder installed"
    else
        for module in keyring tls download window; do
            [ -f "$modules/fetch-publisher-$module.so" ] || fail "the module fetch-publisher-$module.so is not installed"
            [ ! -f "$modules/fetch-publisher-$module.so" ] ||
                check_no_runpath "$modules/fetch-publisher-$module.so" "the installed module fetch-publisher-$module.so"
        done
        holds "$installed" "$(realpath --relative-to="$prefix/bin" "$modules")" ||
            fail "the executable does not look for its modules at $(realpath --relative-to="$prefix/bin" "$modules")"
    fi
    check_password_confined "$prefix" "$settings"
}

# Prints "name version" for each relation of a Depends value ("a (>= 1), b" -> "a 1", "b ").
relations() {
    printf '%s\n' "$1" | tr ',' '\n' |
        sed -E 's/^[[:space:]]+//; s/[[:space:]]+$//; s/^([^ (]+)[[:space:]]*(\(>=[[:space:]]*([^)]*)\))?.*$/\1 \3/'
}

check_deb() {
    local version=$1 package_build=$2
    needs dpkg-buildflags dpkg-dev
    needs dpkg-shlibdeps dpkg-dev
    needs file file
    needs lintian lintian
    needs hardening-check devscripts
    needs readelf binutils

    local deb
    PACKAGE_BUILD_DIR=$package_build "$source/scripts/package.sh" --no-install >"$work/package.out" ||
        { echo "FAIL: scripts/package.sh failed" >&2; exit 1; }
    deb=$(tail -n 1 "$work/package.out")
    [ "${deb##*/}" = "fetch-publisher_${version}_$(dpkg --print-architecture).deb" ] ||
        fail "the package is named ${deb##*/}"

    # Listing lines: mode owner/group size date time path.
    dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$work/listing"
    local expect
    # The settings ship readable by root alone; postinst opens them to the group.
    for expect in \
        '-rwxr-xr-x root/root ./usr/bin/fetch-publisher' \
        '-rw------- root/root ./etc/fetch-publisher/fetch-publisher.conf' \
        '-rw-r--r-- root/root ./usr/share/applications/fetch-publisher.desktop' \
        '-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/fetch-publisher.svg' \
        '-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/fetch-publisher.png' \
        '-rw-r--r-- root/root ./usr/share/doc/fetch-publisher/copyright' \
        '-rw-r--r-- root/root ./usr/share/doc/fetch-publisher/changelog.Debian.gz' \
        '-rw-r--r-- root/root ./usr/share/doc/fetch-publisher/README.md' \
        '-rw-r--r-- root/root ./usr/share/doc/fetch-publisher/docs/settings.md' \
        '-rw-r--r-- root/root ./usr/share/doc/fetch-publisher/docs/fetch-publisher.png' \
        '-rw-r--r-- root/root ./usr/share/man/man1/fetch-publisher.1.gz' \
        '-rw-r--r-- root/root ./usr/share/bash-completion/completions/fetch-publisher'; do
        grep -q -x -F -- "$expect" "$work/listing" || fail "the package lacks '$expect'"
    done
    # The modules, in the tool's own library folder, where the executable looks for them.
    local module
    for module in keyring tls download window; do
        grep -q -E "^-rw-r--r-- root/root \./usr/lib/(x86_64-linux-gnu/)?fetch-publisher/fetch-publisher-$module\.so\$" \
            "$work/listing" || fail "the package lacks the module fetch-publisher-$module.so"
    done
    # Anything else (a staging path, /usr/etc) would be a packaging fault.
    if awk '{ print $3 }' "$work/listing" |
        grep -v -E '^\./(usr/(bin|share)/|usr/lib/((x86_64-linux-gnu/)?(fetch-publisher/)?)?$|usr/lib/(x86_64-linux-gnu/)?fetch-publisher/fetch-publisher-[a-z]+\.so$|etc/fetch-publisher/|(usr/|etc/)?$)' \
            >"$work/stray"; then
        fail "unexpected paths: $(tr '\n' ' ' <"$work/stray")"
    fi

    [ "$(dpkg-deb -f "$deb" Package)" = fetch-publisher ] || fail "Package is not fetch-publisher"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
    [ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "Section is not utils"

    local depends names
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    names=$(relations "$depends" | cut -d ' ' -f 1)
    local needed
    # The font, translations, platform plugin, icon theme, addgroup and libsecret (which QtKeychain loads at
    # run time): nothing the binary links. The libraries: found by dpkg-shlibdeps (Connector/C's among
    # them), with a version floor.
    for needed in fonts-dejavu-extra qt6-translations-l10n qt6-qpa-plugins hicolor-icon-theme adduser \
        libsecret-1-0 libmariadb3 libqt6widgets6 libqt6keychain1; do
        grep -q -x -F -- "$needed" <<<"$names" || fail "Depends lacks $needed"
    done
    # QtKeychain is a library the keyring module links, so dpkg-shlibdeps names it, with its floor; which
    # keyring the desk runs (GNOME Keyring, KWallet, KeePassXC) is the desk's choice, never a dependency.
    # libcurl likewise, through the download module.
    [ -n "$(relations "$depends" | awk '$1 == "libcurl4" { print $2 }')" ] ||
        fail "Depends names libcurl4 without a version: dpkg-shlibdeps did not see the download module"
    [ -n "$(relations "$depends" | awk '$1 == "libqt6keychain1" { print $2 }')" ] ||
        fail "Depends names libqt6keychain1 without a version: dpkg-shlibdeps did not compute it"
    if grep -E '^(gnome-keyring|kwalletmanager|kwalletd|keepassxc)' <<<"$names" >"$work/keyrings"; then
        fail "Depends names a keyring: $(tr '\n' ' ' <"$work/keyrings")"
    fi
    [ -n "$(relations "$depends" | awk '$1 == "libqt6core6" { print $2 }')" ] ||
        fail "Depends names libqt6core6 without a version: dpkg-shlibdeps did not compute it"
    if grep -E '^libqt6sql6' <<<"$names" >"$work/qtsql"; then
        fail "Depends names Qt SQL, which the tool no longer uses: $(tr '\n' ' ' <"$work/qtsql")"
    fi

    dpkg-deb -e "$deb" "$work/control"
    if [ -f "$work/control/conffiles" ]; then
        grep -q -x -F /etc/fetch-publisher/fetch-publisher.conf "$work/control/conffiles" ||
            fail "conffiles does not list /etc/fetch-publisher/fetch-publisher.conf"
    else
        fail "the package has no conffiles"
    fi

    # lintian: no error and no warning. The warnings the package accepts are overridden, each with its
    # reason, in packaging/lintian-overrides (and listed in docs/install.md).
    lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
        fail "lintian: $(grep -v 'running with root privileges' "$work/lintian")"
    grep -v 'running with root privileges' "$work/lintian" || true

    local root=$work/root
    dpkg-deb -x "$deb" "$root"
    cmp -s "$root/etc/fetch-publisher/fetch-publisher.conf" "$shipped_settings" ||
        fail "packaged settings differ from config/fetch-publisher.conf"
    check_desktop_entry "$root/usr/share/applications/fetch-publisher.desktop"
    check_icons "$root/usr/share/icons"
    check_docs "$root/usr/share/doc/fetch-publisher" "$root/usr/share/man/man1"
    check_completion "$root/usr/share/bash-completion/completions/fetch-publisher"
    zcat "$root/usr/share/doc/fetch-publisher/changelog.Debian.gz" | head -n 1 |
        grep -q -F "fetch-publisher ($version) " || fail "the changelog's newest entry is not $version"

    # Hardening: what dpkg-buildflags asks for, and control-flow protection. hardening-check cannot see
    # _FORTIFY_SOURCE when every fortifiable call has a size known only at run time (here memmove), so the
    # compile commands are checked for it. Nor can it see control-flow protection on Debian 12: the linker
    # marks a program IBT/SHSTK only when every object in it is, and glibc's start files (Scrt1.o, crti.o)
    # carry no such note there, so no program linked on bookworm is marked. Every object of ours must be.
    local binary=$root/usr/bin/fetch-publisher
    hardening-check --nofortify --nocfprotection "$binary" >"$work/hardening" 2>&1 ||
        fail "hardening-check: $(cat "$work/hardening")"
    local object objects=0 unmarked=0
    while IFS= read -r -d '' object; do
        objects=$((objects + 1))
        readelf -n "$object" | grep -q 'x86 feature: IBT, SHSTK' || { echo "not CET-marked: $object" >&2; unmarked=1; }
    done < <(find "$package_build" -name '*.o' -print0)
    [ "$objects" -gt 0 ] || fail "no object files in $package_build to check for control-flow protection"
    [ "$unmarked" = 0 ] || fail "some objects were built without control-flow protection"
    check_no_runpath "$binary" "the packaged tool"
    for module in "$root"/usr/lib/*fetch-publisher/*.so "$root"/usr/lib/*/fetch-publisher/*.so; do
        [ -f "$module" ] || continue
        check_no_runpath "$module" "the packaged module ${module##*/}"
        # Immediate binding and read-only relocations, as the binary has them.
        readelf -d "$module" | grep -q -E '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' ||
            fail "the packaged module ${module##*/} was not linked with Debian's hardening flags"
    done
    local commands=$package_build/compile_commands.json
    if [ ! -f "$commands" ]; then
        fail "no $commands to check the compiler flags in"
    else
        local flag compiles
        compiles=$(grep -c '"command":' "$commands")
        for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Werror=format-security -fcf-protection; do
            [ "$(grep -c -F -- " $flag " "$commands")" = "$compiles" ] || fail "not every compile command has $flag"
        done
    fi

    check_password_confined "$root" "$root/etc/fetch-publisher/fetch-publisher.conf"
    check_installed_apart "$deb"
}

# The package installed for real, inside a mount namespace of its own whose /etc, /usr and /var are overlays
# on a throwaway tmpfs: the machine keeps nothing of it (no /etc/fetch-publisher, no group, no users), and
# the suites that run on it meanwhile never see it installed.
check_installed_apart() {
    local deb=$1
    if [ "$(id -u)" != 0 ]; then
        echo "SKIPPED: installing the package needs root; the checks of who may read its settings did not run"
        return
    fi
    local code=0
    unshare --mount --propagation private -- bash -c '
        set -e
        layers=$1
        shift
        mkdir -p "$layers"
        mount -t tmpfs -o size=1g,mode=0755 fetch-publisher-layers "$layers"
        for folder in etc usr var; do
            mkdir "$layers/$folder" "$layers/$folder-work"
            mount -t overlay overlay \
                -o "lowerdir=/$folder,upperdir=$layers/$folder,workdir=$layers/$folder-work" "/$folder"
        done
        exec bash "$@"' _ "$work/layers" "$0" installed "$source" "$executable" "$icon_lookup" "$deb" || code=$?
    [ "$code" = 0 ] || fail "the package installed apart: exit code $code"
}

free_port() { # a loopback port with nothing listening: a connection there is refused at once
    local port
    for _ in $(seq 1 50); do
        port=$((20000 + RANDOM % 40000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
    done
    echo "FAIL: no free loopback port" >&2
    exit 1
}

# as USER PORT COMMAND...: runs COMMAND as USER with that user's groups and a bare environment (no
# display), the database port set to PORT.
as() {
    local user=$1 port=$2
    shift 2
    timeout 60 setpriv --reuid="$user" --regid="$user" --init-groups \
        env -i PATH=/usr/bin:/bin HOME=/nonexistent LANG=C.UTF-8 FETCH_PUBLISHER_PORT="$port" "$@"
}

# The package installed for real: the group, the settings' owner and mode, who may read them, an
# upgrade keeping an edited file, and a purge removing what it should.
check_installed() {
    local deb=$1
    if [ "$(id -u)" != 0 ]; then
        echo "SKIPPED: installing the package needs root; the checks of who may read its settings did not run"
        return
    fi
    if dpkg-query -W -f='${db:Status-Status}' fetch-publisher 2>/dev/null | grep -q -v -x not-installed; then
        echo "SKIPPED: fetch-publisher is already installed here; this test leaves that installation alone"
        return
    fi

    local group=fetch-publisher settings=/etc/fetch-publisher/fetch-publisher.conf
    local group_existed=
    getent group "$group" >/dev/null && group_existed=1
    [ -n "$group_existed" ] || cleanup_steps+=("getent group $group >/dev/null && groupdel $group")
    cleanup_steps+=('dpkg --purge fetch-publisher >/dev/null 2>&1')
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt" 2>&1 ||
        { fail "apt-get install: $(cat "$work/apt")"; return; }
    grep -q -E "^[[:space:]]*sudo adduser NOMBRE $group[[:space:]]*$" "$work/apt" ||
        fail "the first install does not name the group operators join: $(cat "$work/apt")"

    local member=fpt-member-$$ outsider=fpt-outsider-$$ user
    for user in "$member" "$outsider"; do
        cleanup_steps+=("userdel $user")
        useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
    done
    usermod --append --groups "$group" "$member"

    local gid
    gid=$(getent group "$group" | cut -d : -f 3)
    [ -n "$gid" ] && [ "$gid" -lt 1000 ] || fail "the package made no system group $group (gid '${gid}')"
    [ "$(stat -c '%U:%G %a' "$settings")" = "root:$group 640" ] ||
        fail "installed settings are $(stat -c '%U:%G %a' "$settings"), not root:$group 640"

    # Neither user can reach a server on this port: a reader of the settings gets as far as connecting.
    local port code
    port=$(free_port)
    code=0
    as "$outsider" "$port" /usr/bin/fetch-publisher show --format tsv >"$work/outsider.out" 2>"$work/outsider.err" || code=$?
    [ "$code" = 2 ] || fail "a user outside the group: exit code $code, not 2 (stderr: $(cat "$work/outsider.err"))"
    grep -q -F "No se puede leer el archivo de configuración /etc/fetch-publisher/fetch-publisher.conf" \
        "$work/outsider.err" || fail "a user outside the group is not told which file: $(cat "$work/outsider.err")"
    cat "$work/outsider.out" "$work/outsider.err" >"$work/outsider.all"
    ! holds "$work/outsider.all" "$password" || fail "a user outside the group was shown the password"

    code=0
    as "$member" "$port" /usr/bin/fetch-publisher show --format tsv >"$work/member.out" 2>"$work/member.err" || code=$?
    [ "$code" = 1 ] || fail "a user in the group: exit code $code, not 1 (stderr: $(cat "$work/member.err"))"
    # A settings error names the file or the settings; the hint below a connection error names only keys.
    ! grep -q -E "archivo de configuración|^Configuración \(|en la configuración \(" "$work/member.err" ||
        fail "a user in the group got a settings error: $(cat "$work/member.err")"
    grep -q -F "Can't connect to server on '127.0.0.1'" "$work/member.err" ||
        fail "a user in the group did not get the connection error: $(cat "$work/member.err")"

    # Installing again over an edited file keeps the edit, the owner and the mode.
    echo "; edited by the operator" >>"$settings"
    dpkg -i --force-confold "$deb" >"$work/dpkg" 2>&1 || fail "installing again: $(cat "$work/dpkg")"
    grep -q -x -F "; edited by the operator" "$settings" || fail "installing again replaced the edited settings"
    [ "$(stat -c '%U:%G %a' "$settings")" = "root:$group 640" ] ||
        fail "after installing again the settings are $(stat -c '%U:%G %a' "$settings")"

    dpkg --purge fetch-publisher >"$work/dpkg" 2>&1 || fail "purge: $(cat "$work/dpkg")"
    [ ! -e "$settings" ] || fail "the purge left $settings"
    if dpkg-statoverride --list "$settings" >/dev/null; then fail "the purge left the owner override of $settings"; fi
}

# A configure makes the build folder's settings copy when absent and leaves an edited one alone.
check_build_settings() {
    local cmake=$1 build=$work/build copy=$work/build/fetch-publisher.conf
    local options=(-S "$source" -B "$build" -DFETCH_PUBLISHER_TESTS=OFF -DFETCH_PUBLISHER_BENCH=OFF)
    "$cmake" "${options[@]}" >"$work/configure" 2>&1 || { fail "configure: $(cat "$work/configure")"; return; }
    cmp -s "$copy" "$shipped_settings" || fail "the build folder's settings are not a copy of config/fetch-publisher.conf"
    [ "$(stat -c %a "$copy")" = 600 ] || fail "the build folder's settings have mode $(stat -c %a "$copy"), not 600"
    sed -i 's/^host=.*/host=game-db.example/' "$copy"
    "$cmake" "${options[@]}" >"$work/configure" 2>&1 || { fail "configure again: $(cat "$work/configure")"; return; }
    grep -q -x 'host=game-db.example' "$copy" || fail "configuring again undid the edit to the build folder's settings"
}

case $mode in
prefix) check_prefix "$@" ;;
deb) check_deb "$@" ;;
installed) check_installed "$@" ;; # only inside check_installed_apart's namespace
build-settings) check_build_settings "$@" ;;
*) echo "unknown mode $mode" >&2; exit 2 ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all $mode checks passed"
