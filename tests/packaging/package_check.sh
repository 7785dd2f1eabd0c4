#!/usr/bin/env bash
# One step of building and checking the Debian package the way a packager would, from the
# source tree with the tests off, in its own build folder:
#   package_check.sh build|deb|lintian|contents|runs|same|umask|version <source> <work> <version>
#   package_check.sh run-set <source>
#   package_check.sh names <build folder of the tests>
# The steps after "build" use what the ones before left in <work>. A missing tool is a
# failure, never a skip.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/deps test installs it)"
  done
}

step="$1"
case "$step" in
  build | deb | lintian | contents | runs | same | umask | version)
    source="$2" work="$3" version="$4"
    build="$work/build"
    deb="$build/saver_${version}_$(dpkg --print-architecture).deb"
    ;;
esac

case "$step" in
  build)
    # The README's package steps, in a folder of their own.
    rm -rf "$work"
    mkdir -p "$work"
    cmake -S "$source" -B "$build" -DSAVER_TESTS=OFF
    cmake --build "$build"
    [ -x "$build/app/saver" ] || fail "no program in $build/app"
    [ ! -e "$build/tests" ] || fail "the tests were configured although SAVER_TESTS is OFF"
    ;;

  deb)
    need cpack dpkg-shlibdeps file
    rm -f "$deb" "$build/install_manifest.txt" "$build/uninstall.cmake"
    (cd "$build" && cpack -G DEB)
    [ -f "$deb" ] || fail "cpack made no $(basename "$deb")"
    # What it staged is its own business: the record of a real install in this folder, and
    # the uninstall script that follows it, are left alone.
    for record in install_manifest.txt uninstall.cmake; do
      [ ! -e "$build/$record" ] || fail "cpack wrote $record, which only cmake --install may"
    done
    ;;

  lintian)
    need lintian
    # Info tags are shown too; an error or a warning fails.
    lintian --info --display-info --pedantic --fail-on error,warning "$deb"
    ;;

  contents)
    files="$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)"
    expected="./etc/pam.d/saver
./usr/bin/saver
./usr/lib/systemd/system/saver-console-lock.service
./usr/share/doc/saver/changelog.gz
./usr/share/doc/saver/copyright
./usr/share/man/man1/saver.1.gz"
    [ "$files" = "$expected" ] || fail "the package holds:
$files
instead of:
$expected"
    field() { dpkg-deb --field "$deb" "$1"; }
    [ "$(field Package)" = saver ] || fail "Package: $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
    # Computed from the binary: the terminfo and PAM libraries and the C++ runtime at least.
    for lib in libc6 libstdc++6 libtinfo6 libpam0g; do
      field Depends | tr ',' '\n' | awk '{print $1}' | grep -qxF "$lib" ||
        fail "Depends lacks $lib: $(field Depends)"
    done
    description="$(field Description)"
    [ "$(echo "$description" | wc -l)" -ge 5 ] || fail "no extended description: $description"
    root="$work/root"
    rm -rf "$root"
    dpkg-deb --extract "$deb" "$root"
    head -1 "$root/usr/share/doc/saver/copyright" |
      grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
      fail "the copyright file is not in the machine-readable format"
    grep -q '^License: Expat$' "$root/usr/share/doc/saver/copyright" || fail "no Expat licence"
    grep -qx '@include common-auth' "$root/etc/pam.d/saver" &&
      grep -qx '@include common-account' "$root/etc/pam.d/saver" ||
      fail "the PAM service does not check the login's password and account"
    dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/pam.d/saver ||
      fail "/etc/pam.d/saver is no conffile"
    # The unit that locks the consoles before a suspend: the installed program, forking once the
    # lock holds, ordered before sleep.target; shipped disabled (no maintainer script enables it,
    # and the contents above hold no link in a .wants folder).
    unit="$root/usr/lib/systemd/system/saver-console-lock.service"
    for line in 'Type=forking' 'ExecStart=saver --all-consoles --fork' \
                'Before=sleep.target' 'WantedBy=sleep.target'; do
      grep -qxF "$line" "$unit" || fail "the unit lacks $line"
    done
    ! dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qE 'postinst|preinst' ||
      fail "the package has maintainer scripts"
    zcat "$root/usr/share/man/man1/saver.1.gz" | grep -q "^\\.TH SAVER 1 \"[A-Z][a-z]* [0-9]*\" \"saver $version\" " ||
      fail "the manual page is not saver(1) of version $version: $(zcat "$root/usr/share/man/man1/saver.1.gz" | grep '^\.TH')"
    zcat "$root/usr/share/doc/saver/changelog.gz" | head -1 | grep -q "^saver ($version) " ||
      fail "the changelog's newest entry is not $version"
    ;;

  runs)
    need file readelf
    root="$work/root"
    program="$root/usr/bin/saver"
    [ -x "$program" ] || fail "no $program: run the contents step first"
    file "$program" | grep -q ', stripped' || fail "not stripped: $(file "$program")"
    readelf --dynamic "$program" | grep -q 'NEEDED.*\[libtinfo\.so\.6\]' ||
      fail "not linked to libtinfo.so.6"
    # libpam is loaded by the lock alone, so that no other run maps it.
    needed="$(readelf --dynamic "$program" | grep NEEDED)"
    [[ "$needed" != *libpam* ]] || fail "linked to libpam, which only the lock loads"
    # Without a terminal it must load, say why in one line and end with 1.
    status=0
    message="$("$program" </dev/null 2>&1 >/dev/null)" || status=$?
    [ "$status" -eq 1 ] || fail "ended with $status without a terminal, not 1 ($message)"
    [ "$(echo "$message" | wc -l)" -eq 1 ] && [[ "$message" == saver:* ]] ||
      fail "said: $message"
    status=0
    message="$("$program" --lock </dev/null 2>&1 >/dev/null)" || status=$?
    # PAM is loaded first, so it is the terminal that stops it, not libpam; or, before that,
    # an account that no password could open (root's on many a machine).
    [ "$status" -eq 1 ] && [ "$(echo "$message" | wc -l)" -eq 1 ] &&
      [[ "$message" == *terminal* || "$message" == *"the account \""* ]] ||
      fail "--lock without a terminal ended with $status and said: $message"
    # The installed program names the version it was packaged as.
    said="$("$program" --version)" || fail "--version ended with $?"
    [ "$said" = "saver $version" ] || fail "--version said '$said', not 'saver $version'"
    ;;

  same)
    # One commit, one package: a second tree with no git at all, as `git archive` makes it,
    # built in another folder, gives the same bytes, with SOURCE_DATE_EPOCH left for cpack to
    # find; nothing in the package is dated after the commit. A tree that knows no commit
    # says so and takes the changelog's newest date.
    need cpack sha256sum python3 git
    unset SOURCE_DATE_EPOCH
    tree="$work/tree" again="$work/again" nogit="$work/no-git"
    rm -rf "$tree" "$again" "$nogit"
    mkdir -p "$tree" "$nogit"
    tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
    # Every tool but git: the second machine has none.
    IFS=: read -ra path_dirs <<<"$PATH"
    for dir in "${path_dirs[@]}"; do
      for tool in "$dir"/*; do
        name="$(basename "$tool")"
        [ -x "$tool" ] && [ "$name" != git ] && [ ! -e "$nogit/$name" ] && ln -s "$tool" "$nogit/$name"
      done
    done
    epoch_file=packaging/source_date_epoch
    in_clone=false
    if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source" && pwd -P)" ]; then
      in_clone=true
      # What git archive puts in that file, from git itself.
      git -C "$source" archive HEAD -- "$epoch_file" | tar -C "$tree" -xf -
      epoch="$(git -C "$source" log -1 --format=%ct)"
      [ "$(cat "$tree/$epoch_file")" = "$epoch" ] ||
        fail "git archive wrote '$(cat "$tree/$epoch_file")' into $epoch_file, not the commit's time $epoch"
    fi
    PATH="$nogit" cmake -S "$tree" -B "$again" -DSAVER_TESTS=OFF >/dev/null
    PATH="$nogit" cmake --build "$again" >/dev/null
    (cd "$again" && PATH="$nogit" cpack -G DEB >/dev/null)
    second="$again/$(basename "$deb")"
    [ -f "$second" ] || fail "the second package build made no $(basename "$second")"
    first_sum="$(sha256sum <"$deb")" second_sum="$(sha256sum <"$second")"
    [ "$first_sum" = "$second_sum" ] || fail "the clone and the tree without git give two packages:
$(cd "$work" && diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$second") || true)"
    latest() {
      dpkg-deb --fsys-tarfile "$1" | python3 -c '
import sys, tarfile
print(max(m.mtime for m in tarfile.open(fileobj=sys.stdin.buffer, mode="r|")))'
    }
    if $in_clone; then
      [ "$(latest "$deb")" -le "$epoch" ] ||
        fail "a file in the package is dated $(latest "$deb"), after the last commit ($epoch)"
    fi
    # A tree that knows no commit: the changelog's date, and a notice that says so.
    printf '$Format:%%ct$\n' >"$tree/$epoch_file"
    notice="$(cd "$again" && PATH="$nogit" cpack -G DEB 2>&1 >/dev/null)"
    [[ "$notice" == *"no commit time"* ]] || fail "no notice without a commit time: $notice"
    when="$(sed -n 's/^ -- .*  \([A-Z][a-z][a-z], .*\)$/\1/p' "$source/packaging/changelog" | head -1)"
    [ "$(latest "$second")" = "$(date -u -d "$when" +%s)" ] ||
      fail "without a commit time the package is dated $(latest "$second"), not the changelog's $when"
    echo "one package from a clone and from a tree without git: $first_sum"
    ;;

  umask)
    # The package and an install made under the umasks 077 and 002 are those made under 022:
    # every folder 0755, the same modes and the same bytes.
    need cpack sha256sum
    listing() { (cd "$1" && find . -mindepth 1 -printf '%M %p\n' | sort && find . -type f -exec sha256sum {} + | sort -k2); }
    reference="$work/umask-022"
    rm -rf "$reference"
    (umask 022 && DESTDIR="$reference" cmake --install "$build" >/dev/null)
    dirs="$(cd "$reference" && find . -mindepth 1 -type d ! -perm 0755)"
    [ -z "$dirs" ] || fail "folders that are not 0755 under umask 022: $dirs"
    for mask in 077 002; do
      out="$work/umask-$mask"
      rm -rf "$out"
      (cd "$build" && umask "$mask" && cpack -G DEB -B "$out" >/dev/null)
      package="$out/$(basename "$deb")"
      [ -f "$package" ] || fail "cpack under umask $mask made no package"
      odd="$(dpkg-deb --contents "$package" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"')"
      [ -z "$odd" ] || fail "folders in the package that are not 0755 under umask $mask:
$odd"
      [ "$(sha256sum <"$package")" = "$(sha256sum <"$deb")" ] ||
        fail "the package made under umask $mask differs from the one of the deb step:
$(cmp -l "$deb" "$package" | head -5)"
      (umask "$mask" && DESTDIR="$out/root" cmake --install "$build" >/dev/null)
      [ "$(listing "$out/root")" = "$(listing "$reference")" ] ||
        fail "the install under umask $mask differs from the one under 022:
$(diff <(listing "$reference") <(listing "$out/root") || true)"
    done
    rm -f "$build/install_manifest.txt" "$build/uninstall.cmake"
    echo "under the umasks 077, 002 and 022: one package and one install, every folder 0755"
    ;;

  version)
    # The version is written once, in project(): a changelog or a manual page that names
    # another is refused when the tree is configured, and the manual page's title line is
    # made from the version and the changelog's date.
    need sed
    # A folder beside <work>, which the build step empties while this may run.
    configure() {
      local tree="$work-version/tree"
      rm -rf "$tree"
      mkdir -p "$tree"
      tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
      (cd "$tree" && eval "$1")
      cmake -S "$tree" -B "$tree/build" -DSAVER_TESTS=OFF 2>&1
    }
    while IFS='|' read -r name change refused_with; do
      status=0
      said="$(configure "$change")" || status=$?
      if [ -z "$refused_with" ]; then
        [ "$status" -eq 0 ] || fail "$name: the configure step failed: $said"
      else
        [ "$status" -ne 0 ] || fail "$name: the configure step took it"
        [[ "$said" == *"$refused_with"* ]] || fail "$name: refused without naming $refused_with: $said"
      fi
    done <<EOF_CASES
the tree as it is|true|
a changelog whose newest entry is another version|sed -i '1s/($version)/(9.9.9)/' packaging/changelog|packaging/changelog
a manual page with its version written out|sed -i "1s/@PROJECT_VERSION@/$version/" app/saver.1|app/saver.1
a project of another version|sed -i 's/^project(saver VERSION [0-9.]*/project(saver VERSION 9.9.9/' CMakeLists.txt|packaging/changelog
EOF_CASES
    configure true >/dev/null
    title="$(grep '^\.TH' "$work-version/tree/build/app/saver.1")"
    when="$(sed -n 's/^ -- .*  [A-Z][a-z][a-z], [0-9]* \([A-Z][a-z][a-z]\)[a-z]* \([0-9]*\) .*/\1 \2/p' "$source/packaging/changelog" | head -1)"
    month="$(date -u -d "1 ${when% *} ${when#* }" '+%B %Y')"
    [ "$title" = ".TH SAVER 1 \"$month\" \"saver $version\" \"User Commands\"" ] ||
      fail "the manual page's title line is: $title (version $version, changelog date $month)"
    echo "one version, $version: $title"
    ;;

  examples)
    # The manual page and the README give the same examples: every line of each example of
    # the manual page's EXAMPLES (.EX to .EE, its escapes undone) is a line of a code block of the
    # README, in the same order within the example.
    source="$2"
    awk '/^```/ { inside = !inside; next } inside' "$source/README.md" >"${TMPDIR:-/tmp}/saver-readme-code.$$"
    trap 'rm -f "${TMPDIR:-/tmp}/saver-readme-code.$$"' EXIT
    count=0
    while IFS= read -r -d '' example; do
      count=$((count + 1))
      previous=0
      while IFS= read -r line; do
        at="$(grep -nxF -- "$line" "${TMPDIR:-/tmp}/saver-readme-code.$$" | cut -d: -f1 |
          awk -v after="$previous" '$1 > after { print; exit }' || true)"
        [ -n "$at" ] || fail "the manual page's example line is in no README code block after the one before it:
$line"
        previous="$at"
      done <<<"$example"
    done < <(awk '/^\.SH / { examples = ($0 == ".SH EXAMPLES") }
                  examples && /^\.EX$/ { inside = 1; text = ""; next }
                  examples && /^\.EE$/ { inside = 0; printf "%s%c", text, 0; next }
                  inside { text = text (text == "" ? "" : "\n") $0 }' "$source/app/saver.1" |
      sed -e 's/\\-/-/g' -e 's/\\(aq/'"'"'/g' -e 's/\\(ti/~/g' -e 's/\\e/\\/g')
    [ "$count" -ge 5 ] || fail "the manual page has $count examples, fewer than the 5 expected"
    echo "the manual page's $count examples are all in the README"
    ;;

  run-set)
    # What apt would install for the run set, with every dependency, holds nothing that
    # only the tests, sanitizers, fuzzers, benchmarks or package checks need.
    source="$2"
    need apt-cache
    run_set="$("$source/tools/deps" --list run)"
    test_only="$(comm -13 <(echo "$run_set" | sort) <("$source/tools/deps" --list test | sort))"
    [ -n "$test_only" ] || fail "tools/deps lists nothing for the tests alone"
    # shellcheck disable=SC2086
    closure="$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
      --no-breaks --no-replaces --no-enhances $run_set | grep -v '^ ' | tr -d '<>' | sort -u)"
    for p in $run_set; do
      echo "$closure" | grep -qx "$p" || fail "apt-cache knows no package $p (apt-get update?)"
    done
    found="$( (echo "$closure" | grep -Fx "$test_only"
      echo "$closure" | grep -E '^(clang|libclang|llvm|libllvm|libgtest|libgmock|googletest|libbenchmark)') |
      sort -u || true)"
    [ -z "$found" ] || fail "the run set brings in test packages: $found"
    echo "run set: $(echo $run_set); $(echo "$closure" | wc -l) packages with dependencies"
    # The README's own line for building, as root, names the run set, Ninja aside (its steps
    # build with make).
    readme_set="$(sed -n '/^## Install$/,/^## /s/^apt-get install //p' "$source/README.md" | head -1)"
    [ "$(echo $readme_set | tr ' ' '\n' | sort)" = "$(echo "$run_set" | grep -vx ninja-build | sort)" ] ||
      fail "the README installs '$readme_set' to build, tools/deps run: $(echo $run_set)"
    # The test set, what tools/test installs, brings no toolchain that only the fuzzers, the
    # source checks or the benchmarks use: no clang, clang-format, clang-tidy or Google
    # Benchmark.
    test_set="$("$source/tools/deps" --list test)"
    # shellcheck disable=SC2086
    closure="$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
      --no-breaks --no-replaces --no-enhances $test_set | grep -v '^ ' | tr -d '<>' | sort -u)"
    found="$(echo "$closure" | grep -E '^(clang|libclang|libbenchmark)' || true)"
    [ -z "$found" ] || fail "the test set brings in toolchains no test runs: $found"
    echo "test set: $(echo "$closure" | wc -l) packages with dependencies, no clang or benchmark"
    ;;

  names)
    # Every test name can be typed after ctest -R (no printed values, no spaces) and fits
    # ctest's progress line.
    build="$2"
    names="$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')"
    [ -n "$names" ] || fail "ctest -N lists no tests in $build"
    bad="$(echo "$names" | grep -v '^[A-Za-z0-9_./-]*$' || true)"
    [ -z "$bad" ] || fail "test names that cannot be typed:
$bad"
    # On a terminal, ctest --progress rewrites one line, "<done>/<total> Test #<number>: <name>"
    # then an erase to the end of the line and a carriage return. The erase takes the last
    # column of a full line, so the line must stay within 79 columns of an 80-column terminal;
    # its widest form has the total's digits three times.
    total="$(echo "$names" | wc -l)"
    frame="$total/$total Test #$total: "
    budget=$((79 - ${#frame}))
    long="$(echo "$names" | awk -v budget="$budget" 'length($0) > budget' || true)"
    [ -z "$long" ] || fail "$(echo "$long" | wc -l) test names longer than $budget characters \
(the room ctest --progress leaves on an 80-column terminal after '$frame'):
$long"
    echo "$total names, each within $budget characters"
    ;;

  *)
    echo "usage: package_check.sh build|deb|lintian|contents|runs|same|umask|version|examples|run-set|names ..." >&2
    exit 2
    ;;
esac
