#!/bin/sh
# Builds the Debian package into a scratch folder and checks it: the programs, the commands, the desktop
# entries and the icon are in it, it depends on what the programs load at run time, and the kolvactl it
# installs makes a working database.
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# cpack builds the install step in the build folder: one build there at a time.
if ! flock "$build.lock" cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
deb=$(ls "$out"/*.deb)
echo "built $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
dpkg-deb --contents "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' >"$out/contents"
fail=0
for entry in \
    ./usr/lib/kolva/client ./usr/lib/kolva/kolvactl ./usr/lib/kolva/setaddr ./usr/lib/kolva/autoaddr \
    ./usr/lib/kolva/updater ./usr/lib/kolva/installer ./usr/lib/kolva/launch \
    "./usr/bin/kolva -> ../lib/kolva/launch" "./usr/bin/kolva-setaddr -> ../lib/kolva/launch" \
    "./usr/bin/kolva-autoaddr -> ../lib/kolva/launch" "./usr/bin/kolva-updater -> ../lib/kolva/launch" \
    "./usr/bin/kolva-installer -> ../lib/kolva/launch" "./usr/bin/kolvactl -> ../lib/kolva/kolvactl" \
    ./usr/share/applications/kolva.desktop ./usr/share/applications/kolva-installer.desktop \
    ./usr/share/applications/kolva-setaddr.desktop ./usr/share/applications/kolva-updater.desktop \
    ./usr/share/icons/hicolor/scalable/apps/kolva.svg ./usr/share/icons/hicolor/48x48/apps/kolva.png \
    ./usr/share/icons/hicolor/256x256/apps/kolva.png ./usr/share/kolva/kolva-export.cmd; do
    grep -qxF "$entry" "$out/contents" || { echo "missing from the package: $entry"; fail=1; }
done
depends=$(dpkg-deb --field "$deb" Depends)
for dep in libqt6widgets6 libqt6sql6-sqlite libqt6sql6-psql qt6-qpa-plugins libsodium23 fonts-noto-cjk; do
    echo "$depends" | grep -q "$dep" || { echo "Depends lacks $dep: $depends"; fail=1; }
done
dpkg-deb -x "$deb" "$out/root"
grep -qx 'Exec=kolva' "$out/root/usr/share/applications/kolva.desktop" || { echo "desktop entry does not start kolva"; fail=1; }
# The installed kolvactl makes a database in a program directory of its own.
mkdir "$out/home"
(cd "$out/home" && env -u KOLVA_DB_USER -u KOLVA_DB_PASSWORD -u KOLVA_DB_PORT KOLVA_DB_DRIVER=sqlite \
    KOLVA_CONFIG="$out/kolva.conf" "$out/root/usr/bin/kolvactl" init >/dev/null)
check=$(cd "$out/home" && env KOLVA_DB_DRIVER=sqlite KOLVA_CONFIG="$out/kolva.conf" "$out/root/usr/bin/kolvactl" check)
[ "$check" = "schema complete" ] || { echo "installed kolvactl check: $check"; fail=1; }
[ -f "$out/home/kolva_shu.db" ] || { echo "no kolva_shu.db in the program directory"; fail=1; }
# The launch script starts the program its name says in the user's program directory.
ln -s "$out/root/usr/lib/kolva/launch" "$out/kolva-kolvactl"
(KOLVA_HOME="$out/fresh" KOLVA_DB_DRIVER=sqlite KOLVA_CONFIG="$out/kolva.conf" "$out/kolva-kolvactl" init >/dev/null)
[ -f "$out/fresh/kolva_shu.db" ] && [ "$(stat -c %a "$out/fresh")" = 700 ] || { echo "launch did not work in \$KOLVA_HOME"; fail=1; }
[ $fail -eq 0 ] && echo ok
exit $fail
