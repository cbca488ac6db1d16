#!/usr/bin/env bash
# Prints source-package entries (deb-src, one-line form) for the Debian release this machine runs,
# taken from the machine's own apt sources: the same archives, mirrors and keys apt already uses.
# Only entries for this release's suites (CODENAME, CODENAME-updates, CODENAME-security...) are kept;
# other vendors' archives rarely publish sources.
#   apt-source-entries.sh [CODENAME [SOURCES.LIST [SOURCES.LIST.D]]]
set -euo pipefail
codename=${1:-$(. /etc/os-release && echo "$VERSION_CODENAME")}
list=${2:-/etc/apt/sources.list}
parts=${3:-/etc/apt/sources.list.d}

one_line_entries() {
    # deb [options] uri suite component...
    awk -v codename="$codename" '
        $1 != "deb" { next }
        {
            options = ""; i = 2
            if ($2 ~ /^\[/) { while ($i !~ /\]$/) { options = options $i " "; i++ } options = options $i " "; i++ }
            uri = $i; suite = $(i + 1)
            components = ""; for (j = i + 2; j <= NF && $j !~ /^#/; j++) components = components " " $j
            if (suite == codename || index(suite, codename "-") == 1) print "deb-src " options uri " " suite components
        }' "$@"
}

deb822_entries() {
    # Paragraphs of "Field: value" lines; a line starting with a blank continues the field before.
    awk -v codename="$codename" '
        function flush(   n, u, s, uris, suites, options) {
            if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no" && uri_list != "" && components != "") {
                options = signed_by == "" ? "" : "[signed-by=" signed_by "] "
                n = split(uri_list, uris, " "); split(suite_list, suites, " ")
                for (u = 1; u <= n; u++)
                    for (s in suites)
                        if (suites[s] == codename || index(suites[s], codename "-") == 1)
                            print "deb-src " options uris[u] " " suites[s] " " components
            }
            types = uri_list = suite_list = components = signed_by = enabled = ""; field = ""
        }
        /^#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ { if (field == "signed-by") signed_by = ""; next }   # an inline key cannot go on one line
        {
            field = tolower(substr($0, 1, index($0, ":") - 1)); value = substr($0, index($0, ":") + 1)
            gsub(/^[ \t]+|[ \t]+$/, "", value)
            if (field == "types") types = value
            else if (field == "uris") uri_list = value
            else if (field == "suites") suite_list = value
            else if (field == "components") components = value
            else if (field == "signed-by") signed_by = value
            else if (field == "enabled") enabled = value
        }
        END { flush() }' "$@"
}

[[ -f $list ]] && one_line_entries "$list"
shopt -s nullglob
for file in "$parts"/*.list; do one_line_entries "$file"; done
for file in "$parts"/*.sources; do deb822_entries "$file"; done
