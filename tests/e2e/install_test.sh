#!/usr/bin/env bash
# The installed program: installs a build tree into a scratch prefix and checks what lands there.
#
#   install_test.sh CHECK CMAKE BUILD_DIR SOURCE_DIR VERSION
#
# CHECK is one of
#   InstallLaysOutFiles                  the files below the prefix (and below a DESTDIR)
#   InstalledProgramWritesGoodbyeScreen  the installed binary run on a copy of the installed example
#   ManualPageFormatsWithoutWarnings     the manual page through groff and man, and its contents
#
# Everything the test writes goes into one scratch directory under $TMPDIR, removed at the end.
set -euo pipefail
rendered=""  # the manual page as man shows it, for the manual page checks

if [ $# -ne 5 ]; then
  echo "usage: $0 CHECK CMAKE BUILD_DIR SOURCE_DIR VERSION" >&2
  exit 2
fi
check=$1
cmake=$2
build_dir=$3
source_dir=$4
version=$5

scratch=$(mktemp -d "${TMPDIR:-/tmp}/valewriter-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
passes=0
expect() {  # expect DESCRIPTION COMMAND...: runs the command, records the outcome
  local what=$1
  shift
  if "$@"; then
    passes=$((passes + 1))
    echo "ok   $what"
  else
    failures=$((failures + 1))
    echo "FAIL $what"
  fi
}
finish() {
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}

# Installs the build tree under PREFIX (staged below DESTDIR when one is given).
install_into() {
  local prefix=$1 destdir=${2:-}
  # The build's install script records what it installed in the build tree
  # (install_manifest.txt). A copy of it that writes that record into the scratch directory
  # installs the same files and leaves the build tree as it was.
  local original="$build_dir/cmake_install.cmake" copy="$scratch/cmake_install.cmake"
  local record_in_build="\"$build_dir/\${CMAKE_INSTALL_MANIFEST}\""
  local record_in_scratch="\"$scratch/\${CMAKE_INSTALL_MANIFEST}\""
  local script
  script=$(<"$original")
  if [[ $script != *"$record_in_build"* ]]; then
    echo "FAIL $original does not write its install record where this test expects it"
    exit 1
  fi
  printf '%s\n' "${script//"$record_in_build"/"$record_in_scratch"}" >"$copy"
  if ! DESTDIR="$destdir" "$cmake" -DCMAKE_INSTALL_PREFIX="$prefix" -P "$copy" \
      >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    echo "FAIL the install into $destdir$prefix"
    exit 1
  fi
}

# Files a run of the program leaves in a directory, which are no part of the documentation: the
# goodbye screens, the dialing directory, web page and JSON document of INTERNET.CTL, the work
# files, hidden temporary files and editor backups.
is_generated() {
  local name
  name=$(basename "$1")
  local upper=${name^^}
  [[ $1 == .* || $1 == */.* || $name == *~ || $upper == GOODBYE.ANS || $upper == GOODBYE.ASC ||
     $upper == SYNCTERM.LST || $upper == BOARDS.HTM || $upper == BOARDS.JSON ||
     $upper == VALEWORK || $upper == VALEWORK.* ]]
}

# The files an install must put below the prefix, one per line, sorted.
expected_files() {
  {
    echo bin/valewriter
    echo share/man/man1/valewriter.1.gz
    echo share/doc/valewriter/README.md
    echo share/doc/valewriter/docs/goodbye-screen.png
    echo share/doc/valewriter/docs/internet-screen.png
    echo share/doc/valewriter/docs/page-screen.png
    echo share/doc/valewriter/docs/web-page.png
    echo share/doc/valewriter/copyright
    echo share/doc/valewriter/changelog.gz
    local rel
    while IFS= read -r -d '' rel; do
      rel=${rel#./}
      is_generated "$rel" || echo "share/doc/valewriter/$(doc_name_of "$rel")"
    done < <(cd "$source_dir/examples" && find . \( -type f -o -type l \) -print0)
  } | LC_ALL=C sort
}

# The units and the crontab line for running the program unattended, in examples/ below the
# documentation; every other example right in it.
scheduling_examples=(valewriter.service valewriter.timer valewriter.crontab)
is_scheduling_example() {
  local name
  for name in "${scheduling_examples[@]}"; do [ "$1" = "$name" ] && return 0; done
  return 1
}
# The name below share/doc/valewriter of the file examples/REL.
doc_name_of() { if is_scheduling_example "$1"; then echo "examples/$1"; else echo "$1"; fi; }

# The files below a directory, one per line, sorted.
files_below() {
  (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
}

same_list() { [ "$1" = "$2" ] || { diff <(echo "$1") <(echo "$2") | sed 's/^/     /'; false; }; }
is_mode() { [ "$(stat -c %a "$1")" = "$2" ]; }
same_bytes() { cmp -s "$1" "$2"; }
# A gzip file whose header has no file name and a time of 0 (gzip -n).
gzip_without_name() { [ "$(od -An -tx1 -j3 -N5 "$1" | tr -d ' ')" = "0000000000" ]; }
# Every picture a Markdown file links to by a relative name exists beside it.
pictures_are_there() {
  local link found=0
  while IFS= read -r link; do
    found=1
    [ -f "$(dirname "$1")/$link" ] || { echo "     missing: $link"; return 1; }
  done < <(grep -o '!\[[^]]*\]([^)]*)' "$1" | sed 's/.*(\(.*\))/\1/' | grep -v '^[a-z]*://')
  [ "$found" -eq 1 ]
}
holds_no_escape() { ! grep -q $'\x1b' "$1"; }
# The row before the last one of a console transcript begins with TEXT.
second_last_row_begins() { tail -n 2 "$1" | head -n 1 | grep -q "^$2"; }
# A command writes nothing to its standard error.
says_nothing() { [ -z "$("$@" 2>&1 >/dev/null)" ]; }
formats_silently() { [ -z "$(groff -man -ww -z -T"$1" "$2" 2>&1)" ]; }
# The rendered page ($rendered) has a list entry (a tag in the first indent) for ENTRY.
has_entry() {
  local line
  while IFS= read -r line; do
    [[ $line == "       $1" || $line == "       $1 "* ]] && return 0
  done <<<"$rendered"
  return 1
}
# The rendered page ($rendered) holds TEXT, on one line or across a line break.
holds_text() {
  local flat
  flat=$(tr -s ' \n' '  ' <<<"$rendered")
  [[ $rendered == *"$1"* || $flat == *"$(tr -s ' ' <<<"$1")"* ]]
}

check_layout() {
  local prefix=$1 what=$2
  local expected actual
  expected=$(expected_files)
  actual=$(files_below "$prefix")
  expect "$what: exactly the program, the manual page, the README, its picture, the copyright, the changelog and the examples" \
    same_list "$expected" "$actual"
  expect "$what: bin/valewriter is an executable file" \
    test -f "$prefix/bin/valewriter" -a -x "$prefix/bin/valewriter"
  expect "$what: bin/valewriter has mode 755" is_mode "$prefix/bin/valewriter" 755
  local man="$prefix/share/man/man1/valewriter.1.gz" doc="$prefix/share/doc/valewriter"
  expect "$what: the manual page is doc/valewriter.1, compressed" \
    same_bytes "$source_dir/doc/valewriter.1" <(gzip -dc "$man")
  expect "$what: the manual page's gzip header holds no name and no time" gzip_without_name "$man"
  expect "$what: the manual page has mode 644" is_mode "$man" 644
  expect "$what: the README is README.md" same_bytes "$source_dir/README.md" "$doc/README.md"
  expect "$what: every picture the README links to is installed beside it" \
    pictures_are_there "$doc/README.md"
  expect "$what: the copyright file is in the machine-readable format, under the MIT licence" \
    grep -qx "License: Expat" "$doc/copyright"
  expect "$what: the changelog names version $version" \
    bash -c "gzip -dc '$doc/changelog.gz' | head -n 1 | grep -qF 'valewriter ($version)'"
  expect "$what: the example control file VALE.CTL is there" \
    test -f "$prefix/share/doc/valewriter/VALE.CTL"
  local unit
  for unit in "${scheduling_examples[@]}"; do
    expect "$what: $unit is in share/doc/valewriter/examples" \
      test -f "$prefix/share/doc/valewriter/examples/$unit"
  done
  local rel example
  while IFS= read -r rel; do
    example=${rel#share/doc/valewriter/}
    case $example in
      "$rel" | README.md | copyright | changelog.gz | docs/*.png) continue ;;
    esac
    example=${example#examples/}
    expect "$what: $rel is examples/$example" \
      same_bytes "$source_dir/examples/$example" "$prefix/$rel"
    expect "$what: $rel has mode 644" is_mode "$prefix/$rel" 644
  done <<<"$expected"
}

install_lays_out_files() {
  install_into "$scratch/prefix"
  check_layout "$scratch/prefix" "--prefix"

  # A staged install: the prefix below DESTDIR, and nothing beside it.
  install_into /usr/local "$scratch/stage"
  check_layout "$scratch/stage/usr/local" "DESTDIR"
  local outside
  outside=$(cd "$scratch/stage" && find . -mindepth 1 -not -path ./usr -not -path './usr/local' \
    -not -path './usr/local/*')
  expect "DESTDIR: nothing outside usr/local" test -z "$outside"
  finish
}

not() { ! "$@"; }
ends_in_crlf() { test "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" = "0d0a"; }

installed_program_writes_goodbye_screen() {
  local prefix="$scratch/prefix" work="$scratch/work"
  install_into "$prefix"
  cp -R "$prefix/share/doc/valewriter" "$work"
  expect "the installed example holds no goodbye screen before the run" \
    test ! -e "$work/GOODBYE.ASC" -a ! -e "$work/GOODBYE.ANS"

  local status=0
  (cd "$work" && "$prefix/bin/valewriter" </dev/null >"$scratch/console.txt") || status=$?
  echo "     console of the run (exit status $status):"
  sed 's/^/     | /' "$scratch/console.txt"

  expect "the run exits with status 0" test "$status" -eq 0
  expect "GOODBYE.ASC was written" test -f "$work/GOODBYE.ASC"
  expect "GOODBYE.ANS was written" test -f "$work/GOODBYE.ANS"
  expect "the console shows the banner" \
    grep -qxF "ValeWriter Version V$version - written by the ValeWriter authors" \
    "$scratch/console.txt"
  expect "the console ends with the completion report" \
    second_last_row_begins "$scratch/console.txt" "Compilation complete at "
  expect "the piped console holds no escape sequence" holds_no_escape "$scratch/console.txt"
  expect "the example's nodelists were compiled" grep -q '^Compiling ' "$scratch/console.txt"
  expect "no no-node warning" \
    not grep -qF "There must be at least one node listed" "$scratch/console.txt"
  expect "the screen holds the example's board name" \
    grep -qF "The Example Board" "$work/GOODBYE.ASC"
  expect "the screen holds the credit line" \
    grep -qF "List by Vale V$version - written by the ValeWriter authors" "$work/GOODBYE.ASC"
  expect "the screen has listing rows" grep -q '^ | .*|o|' "$work/GOODBYE.ASC"
  expect "the plain screen ends in CR LF" ends_in_crlf "$work/GOODBYE.ASC"
  expect "the ANSI screen ends in CR LF" ends_in_crlf "$work/GOODBYE.ANS"
  local leftovers
  leftovers=$(cd "$work" && find . -maxdepth 1 \( -iname 'VALEWORK*' -o -name '.*' \) \
    -not -name .)
  expect "no work file or temporary file is left behind" test -z "$leftovers"
  expect "the installed documentation is untouched by the run" \
    test ! -e "$prefix/share/doc/valewriter/GOODBYE.ASC" -a \
    ! -e "$prefix/share/doc/valewriter/GOODBYE.ANS"
  finish
}

manual_page_formats_without_warnings() {
  local page="$source_dir/doc/valewriter.1"
  if ! command -v groff >/dev/null || ! command -v man >/dev/null; then
    echo "groff or man is not installed: the manual page cannot be checked here"
    exit 77
  fi
  local device
  for device in ps utf8; do
    expect "groff -man -ww -T$device reports nothing" formats_silently "$device" "$page"
  done
  expect "man --warnings -l renders the page without a warning" \
    says_nothing env MANPAGER=cat MANWIDTH=80 man --warnings -l "$page"
  rendered=$(MANPAGER=cat MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx)

  expect "the title line carries version $version" \
    grep -q "^\.TH VALEWRITER 1 \"[^\"]*\" \"ValeWriter $version\"" "$page"
  local sections
  sections=$(grep -E '^\.SH ' "$page" | sed -e 's/^\.SH //' -e 's/"//g' | tr '\n' '|')
  expect "the sections stand in their order" \
    test "$sections" = "NAME|SYNOPSIS|DESCRIPTION|OPTIONS|CONTROL FILE|NODELISTS|FILE NAMES|ENVIRONMENT|FILES|EXIT STATUS|RUNNING UNATTENDED|DIAGNOSTICS|EXAMPLES|SEE ALSO|"
  expect "the synopsis is valewriter [-q] [--] [control-file]" has_entry "valewriter [-q] [--] [control-file]"
  local option
  for option in "-q, --quiet" "--" "--help, -h, /?" "--version"; do
    expect "the option $option has an entry" has_entry "$option"
  done
  expect "the environment names NO_COLOR" has_entry "NO_COLOR"
  expect "running unattended names the examples" holds_text "valewriter.timer"
  expect "the synopsis names --help" has_entry "valewriter --help | -h | /?"
  expect "the synopsis names --version" has_entry "valewriter --version"

  # Every statement of the control file, each with the argument it takes.
  local statement
  local -a statements=(
    "BACKGROUNDCOLOR word" "OURNAMECOLOR word" "HEADERCOLOR word" "BORDERCOLOR word"
    "NAMECOLOR word" "NUMDIGITCOLOR word" "NUMDASHCOLOR word" "NODEDIGITCOLOR word"
    "NODEDASHCOLOR word" "NOCOLOR word" "YESCOLOR word" "BAUDCOLOR word" "LASTLINECOLOR word"
    "INTRO1 text" "INTRO2 text" "INTRO3 text" "BBSNAME text" "BOXTYPE number"
    "CONTINUOUS ON|OFF" "FORMFEED ON|OFF" "PAUSE ON|OFF" "ASCIIOUTPUT file" "ANSIOUTPUT file"
    "NODELIST VALE file" "NODELIST FTSC file net [net ...]" "NOHOST" "NOHUB" "NOPVT" "NOMO"
    "HSTMEANSMNP" "V32MEANSMNP" "EXCLUDE node-number" "NODUPE")
  for statement in "${statements[@]}"; do
    expect "the statement $statement has an entry" has_entry "$statement"
  done

  # Every report the program can end with.
  local report
  local -a reports=(
    "Error in VALE Control File" "I could not understand the following command:"
    "Boxtype out of range, must be 0 through 4." "I could not understand what you meant here:"
    "This command requires either ON or OFF to be valid."
    "I can only process a maximum of 100 net/region/zone numbers."
    "You have defined too many of them in the VALE Control File."
    "I can't figure out this nodelist entry:" "I can't find a nodelist named" "Could NOT find"
    "Bad line in VALE-format nodelist:" "Bad line in FTSC-format nodelist:"
    "VALE can only process up to 100 EXCLUDE statements.  You have used"
    "I could not understand the colour here:" "ERROR!"
    "Could not open file" "Got Error Code n  at line 0  on device"
    "There must be at least one node listed in input file!"
    "valewriter: unknown option" "Try 'valewriter --help'.")
  for report in "${reports[@]}"; do
    expect "the report \"$report\" is explained" holds_text "$report"
  done
  finish
}

case $check in
  InstallLaysOutFiles) install_lays_out_files ;;
  InstalledProgramWritesGoodbyeScreen) installed_program_writes_goodbye_screen ;;
  ManualPageFormatsWithoutWarnings) manual_page_formats_without_warnings ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
