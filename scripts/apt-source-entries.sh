#!/usr/bin/env bash
# Writes apt source-package entries (deb-src) for the Debian release this machine runs into
# FOLDER, taken from the machine's own apt sources: the same archives, mirrors, proxies and keys
# apt already uses. Each entry keeps the form it was written in: one-line entries go into
# FOLDER/debian-sources.list, deb822 ones (with their fields, an inline key included) into
# FOLDER/debian-sources.sources, for apt's Dir::Etc::SourceParts.
#   apt-source-entries.sh FOLDER [CODENAME [SOURCES.LIST [SOURCES.LIST.D]]]
# Kept: enabled "deb" entries for this release's own suites (CODENAME, CODENAME-updates,
# CODENAME-security, CODENAME-backports...) that name no key or Debian's archive keyring (or
# carry their key inline). Left out: other vendors' archives, which rarely publish Debian's
# sources and, unreachable, would stop apt, even where their suite starts with the codename.
set -euo pipefail
folder=${1:?usage: apt-source-entries.sh FOLDER [CODENAME [SOURCES.LIST [SOURCES.LIST.D]]]}
codename=${2:-$(. /etc/os-release && echo "${VERSION_CODENAME:-}")}
list=${3:-/etc/apt/sources.list}
parts=${4:-/etc/apt/sources.list.d}
if [[ -z $codename ]]; then
    echo "This system names no release codename (VERSION_CODENAME in /etc/os-release)." >&2
    exit 1
fi

# Shared by both forms: which suites and which keys belong to this release of Debian.
read -r -d '' debian_rules <<'AWK' || true
function debian_suite(suite) {
    return suite ~ ("^" codename "(-(updates|security|backports|backports-sloppy|proposed-updates)|/updates)?$")
}
function debian_key(key) {
    return key == "" || key ~ /^-----BEGIN PGP/ || key ~ /^\/usr\/share\/keyrings\/debian-[^\/]*$/
}
AWK

one_line_entries() {
    # deb [options] uri suite component... (options in brackets, possibly with blanks inside)
    awk -v codename="$codename" "$debian_rules"'
        $1 != "deb" { next }
        {
            options = ""; key = ""; i = 2
            if ($2 ~ /^\[/) {
                while (i <= NF && $i !~ /\]$/) options = options $(i++) " "
                if (i > NF) next   # brackets never closed: apt refuses the line too
                options = options $(i++) " "
                if (match(options, /signed-by=[^] ]+/)) key = substr(options, RSTART + 10, RLENGTH - 10)
            }
            uri = $i; suite = $(i + 1)
            components = ""; for (j = i + 2; j <= NF && $j !~ /^#/; j++) components = components " " $j
            if (components != "" && debian_suite(suite) && debian_key(key))
                print "deb-src " options uri " " suite components
        }' "$@"
}

deb822_entries() {
    # Paragraphs of "Field: value" lines; a line starting with a blank continues the field before
    # (an inline Signed-By key, for one). Each paragraph is written back as it stands, as
    # deb-src, with only this release's suites.
    awk -v codename="$codename" "$debian_rules"'
        function reset() { lines = 0; field = types = suites = enabled = key = "" }
        function flush(   kept, names, count, k, i) {
            count = split(suites, names, /[ \t]+/); kept = ""
            for (k = 1; k <= count; k++)
                if (names[k] != "" && debian_suite(names[k])) kept = kept (kept == "" ? "" : " ") names[k]
            if (types ~ /(^|[ \t])deb([ \t]|$)/ && tolower(enabled) != "no" && kept != "" && debian_key(key)) {
                if (written++) print ""
                for (i = 1; i <= lines; i++)
                    if (of[i] == "types") print "Types: deb-src"
                    else if (of[i] == "suites") print "Suites: " kept
                    else if (of[i] != "types+" && of[i] != "suites+") print text[i]
            }
            reset()
        }
        BEGIN { reset() }
        FNR == 1 { flush() }
        /^#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ {
            text[++lines] = $0; of[lines] = field "+"
            if (field == "types") types = types " " $0
            if (field == "suites") suites = suites " " $0
            next
        }
        {
            field = tolower(substr($0, 1, index($0, ":") - 1)); value = substr($0, index($0, ":") + 1)
            gsub(/^[ \t]+|[ \t]+$/, "", value)
            text[++lines] = $0; of[lines] = field
            if (field == "types") types = value
            else if (field == "suites") suites = value
            else if (field == "enabled") enabled = value
            else if (field == "signed-by") key = value   # empty when the key follows inline
        }
        END { flush() }' "$@"
}

mkdir -p "$folder"
shopt -s nullglob
one_line_files=("$parts"/*.list)
[[ -f $list ]] && one_line_files=("$list" "${one_line_files[@]}")
deb822_files=("$parts"/*.sources)
# The same entry in two files would only make apt warn.
if ((${#one_line_files[@]})); then one_line_entries "${one_line_files[@]}"; fi | awk '!seen[$0]++' \
    >"$folder/debian-sources.list"
if ((${#deb822_files[@]})); then deb822_entries "${deb822_files[@]}"; fi >"$folder/debian-sources.sources"
