#!/usr/bin/env bash
# The private apt sources that scripts/windows-qt.sh fetches Qt's source with, made from small
# sources in both forms (tests/fixtures/apt): a disabled entry, other releases, other vendors'
# archives, a line apt would refuse and an inline key. Compared with what is expected, then read
# by apt itself, which would fetch the source indexes of the entries kept and of no others.
#   check_apt_source_entries.sh SOURCE_DIR
set -euo pipefail
root=$1
fixtures=$root/tests/fixtures/apt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The line whose brackets never close once made the script loop for ever.
timeout 60 bash "$root/scripts/apt-source-entries.sh" "$work/parts" bookworm "$fixtures/sources.list" \
    "$fixtures/sources.list.d"
diff -u "$fixtures/expected/debian-sources.list" "$work/parts/debian-sources.list"
diff -u "$fixtures/expected/debian-sources.sources" "$work/parts/debian-sources.sources"

mkdir -p "$work/lists/partial"
apt-get -q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/parts" \
    -o "Dir::State::Lists=$work/lists" --print-uris update >"$work/uris"
indexes=$(grep -c '/source/Sources' "$work/uris")
if [[ $indexes != 8 ]] || grep -q 'vendor\|broken' "$work/uris"; then
    echo "apt would fetch these instead of the eight source indexes of the entries kept:" >&2
    cat "$work/uris" >&2
    exit 1
fi

# Sources that hold nothing for the release give empty files, which the caller reports.
timeout 60 bash "$root/scripts/apt-source-entries.sh" "$work/none" sid "$fixtures/sources.list" \
    "$fixtures/sources.list.d"
[[ ! -s $work/none/debian-sources.list && ! -s $work/none/debian-sources.sources ]]
echo "apt source entries as expected"
