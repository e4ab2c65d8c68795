#!/usr/bin/env bash
# Checks the Debian package that tools/package.sh made: its desktop entry and AppStream metainfo are
# valid, and the planner unpacked into a throwaway root (dpkg -x: installed tree at an unusual place)
# starts offscreen under a new HOME, asks to make the first user, and has made its program folder in
# that HOME's data folder from the installed templates. DAYWEAVE_HOME still names another folder.
# Usage: tools/check-package.sh [build-package/dayweave_<version>_amd64.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls build-package/dayweave_*_amd64.deb)}
id=com.vantrel.Dayweave
work=$(mktemp -d "${TMPDIR:-/tmp}/dayweave-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

dpkg -x "$deb" "$work/root"
usr=$work/root/usr
for f in bin/plandesk bin/datalift lib/dayweave/libdayweave_net.so share/dayweave/data/dayweave.ini \
  share/dayweave/license.rtf share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png; do
  [ -f "$usr/$f" ] || fail "the package lacks /usr/$f"
done
desktop-file-validate "$usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml"

# Starts the unpacked planner with a fresh HOME and nothing else of this user's environment; it ends
# itself once the login window has settled (DAYWEAVE_STARTUP_PROBE=quit), and is killed after a minute
# (a message box it should not show would hold it). Prints its stderr.
start_planner() {
  local home=$1
  shift
  mkdir -p "$home" "$home/runtime"
  chmod 700 "$home/runtime"
  if ! env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen \
    DAYWEAVE_STARTUP_PROBE=quit "$@" timeout -k 5 60 "$usr/bin/plandesk" >"$home.log" 2>&1; then
    cat "$home.log" >&2
    fail "the planner failed or did not end (log above)"
  fi
  cat "$home.log"
}

home=$work/home
log=$(start_planner "$home")
first_user_question='message-text Dayweave 사용자가 아무도 개설되지 않았습니다. 개설하시겠습니까?'
grep -qxF "$first_user_question" <<<"$log" || fail "the planner did not ask to make the first user:
$log"
folder=$home/.local/share/dayweave
diff -r "$usr/share/dayweave/data" "$folder/data" || fail "$folder/data is not the installed templates"
cmp "$usr/share/dayweave/license.rtf" "$folder/license.rtf"
[ -f "$folder/settings.vtd" ] || fail "the planner wrote no settings.vtd in $folder"
[ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is not the user's alone"

# DAYWEAVE_HOME wins over the data folder.
other=$work/other-home
shared=$work/shared-folder
log=$(start_planner "$other" DAYWEAVE_HOME="$shared")
grep -qxF "$first_user_question" <<<"$log" || fail "with DAYWEAVE_HOME the planner did not ask:
$log"
[ -f "$shared/settings.vtd" ] && [ -f "$shared/data/dayweave.ini" ] || fail "DAYWEAVE_HOME was not made the program folder"
[ ! -e "$other/.local/share/dayweave" ] || fail "with DAYWEAVE_HOME the planner still made ~/.local/share/dayweave"
echo "package checked: $deb"
