#!/usr/bin/env bash
# No file of the project, and no commit message, names a package archive's host: the scripts take
# the archive from the machine's own apt sources. Looks for the well-known archive hosts, and for
# apt entries and archive paths on any host but the reserved example names (RFC 2606), which the
# tests use. The patterns are written so that they name no host themselves.
#   check_no_archive_host.sh SOURCE_DIR
set -euo pipefail
cd "$1"

known_hosts='\b((deb|ftp[0-9]*(\.[a-z]{2})?|security|httpredir|snapshot|archive|incoming|mirrors?|cdn-fastly\.deb)\.debian\.(org|net)|([a-z]{2}\.)?(archive|security|ports)\.ubuntu\.com)\b'
url='(https?|ftp)://[^/[:space:]"'"'"'<>]+'
archive_urls="$url/(debian|debian-security|debian-ports|ubuntu|raspbian)([/[:space:]\"'>]|$)"
apt_entries="^[[:space:]]*(deb(-src)?[[:space:]]+(\[[^]]*\][[:space:]]+)?|URIs:[[:space:]]*)$url"
reserved='(^|\.)(example|invalid|test|localhost)(:[0-9]+)?$|(^|\.)example\.(com|net|org)(:[0-9]+)?$'

# Prints "where: text" for each archive host named in the input; the reserved names are let be.
archive_hosts() {
    { grep -I -n -o -E -e "$known_hosts" -e "$archive_urls" -e "$apt_entries" "$@" || true; } | while IFS= read -r hit; do
        host=$(sed -E 's#^.*://([^/[:space:]"'"'"'<>]+).*$#\1#' <<<"$hit")
        [[ $hit == *://* ]] && grep -q -E "$reserved" <<<"$host" && continue
        echo "$hit"
    done
}

commit_messages() {
    git rev-list HEAD | while read -r commit; do
        git log -1 --format=%B "$commit" | archive_hosts | sed "s/^/commit ${commit:0:12}, line /"
    done
}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z)
    found=$(archive_hosts -- "${files[@]}"; commit_messages)
else
    mapfile -d '' files < <(find . \( -name .git -o -name 'build*' \) -prune -o -type f -print0)
    found=$(archive_hosts -- "${files[@]}")
fi
if [[ -n $found ]]; then
    echo "Package archive hosts are named here; take them from the machine's apt sources instead:" >&2
    echo "$found" >&2
    exit 1
fi
echo "no package archive host named in ${#files[@]} files"
