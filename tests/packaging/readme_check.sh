#!/usr/bin/env bash
# The README's install, package and uninstall steps, run as a reader would: every `sh` block of
# its "## Install" section, in the README's order, in a scratch copy of the source tree:
#   readme_check.sh <source> <work>
# HOME is a scratch folder whose name holds a space, so the install for one user goes to a
# prefix with a space in it. `sudo` is a stand-in that keeps the system out of it: the
# system-wide install goes under a scratch root (DESTDIR), dpkg works on a database of its own
# in that root, and apt-get only checks that the packages named are there. Afterwards: every
# prefix is empty again, the package's files were whole when the uninstall was done, and
# tools/run and tools/test still configure and build build/ in that tree. A missing tool is a
# failure, never a skip.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
source="$1" work="$2"
scratch="$work/readme"
src="$scratch/src"
root="$scratch/root"
home="$scratch/my home"
shims="$scratch/shims"
rm -rf "$scratch"
mkdir -p "$src" "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$home" "$shims"
touch "$root/var/lib/dpkg/status"

# The tree as a reader has it: no build folders, and no clone (the package's times then come
# from the changelog).
tar -C "$source" --exclude='./build*' --exclude=./.git --exclude=./.cache -cf - . |
  tar -C "$src" -xf -

cat >"$shims/sudo" <<'EOF'
#!/usr/bin/env bash
# Stands in for sudo in the README's steps; SAVER_README_ROOT is the scratch root.
set -euo pipefail
echo "sudo $*" >>"$SAVER_README_ROOT/../sudo.log"
case "$1" in
  apt-get)
    [ "$2" = install ] || { echo "sudo stand-in: apt-get $2" >&2; exit 1; }
    shift 2
    for p in "$@"; do
      dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed' ||
        { echo "sudo stand-in: $p is not installed (tools/deps test installs it)" >&2; exit 1; }
    done
    ;;
  dpkg)
    shift
    dpkg=(dpkg "--root=$SAVER_README_ROOT" --log=/dev/null --force-not-root)
    case "$1" in
      -r | --remove | -P | --purge)
        # The package's files must still be whole when it is removed: the uninstall of the
        # cmake installs before it may not have touched them. dpkg --verify ends with 0
        # either way; what it prints is what is wrong.
        wrong="$("${dpkg[@]}" --verify saver 2>&1)"
        [ -z "$wrong" ] ||
          { echo "sudo stand-in: the package's files were touched: $wrong" >&2; exit 1; }
        echo verified >>"$SAVER_README_ROOT/../verified"
        ;;
    esac
    # Its dependencies are the system's, not the scratch root's.
    exec "${dpkg[@]}" --force-depends "$@"
    ;;
  cmake) DESTDIR="$SAVER_README_ROOT" exec "$@" ;;
  *) echo "sudo stand-in: nothing known of $1" >&2; exit 1 ;;
esac
EOF
chmod +x "$shims/sudo"

# The blocks, in order; a line "#--end" closes each.
blocks="$scratch/blocks.sh"
awk '/^## / { inside = ($0 == "## Install") }
     inside && /^```sh$/ { block = 1; next }
     block && /^```$/ { block = 0; print "#--end"; next }
     block { print }' "$source/README.md" >"$blocks"
count="$(grep -c '^#--end$' "$blocks" || true)"
[ "$count" -ge 4 ] || fail "the README's Install section has $count sh blocks, not the 4 or more expected"
# What the README runs as root goes through the stand-in.
sed -i -E 's/^(apt-get|dpkg|cmake --install build-install|cmake -P build-install)/sudo \1/' "$blocks"

log="$scratch/steps.log"
n=0
while IFS= read -r line; do
  [ "$line" = "#--end" ] && n=$((n + 1))
  [ -n "$line" ] && [ "${line:0:1}" != "#" ] || continue
  echo "+ $line" >>"$log"
  run() {
    (cd "$src" && HOME="$home" PATH="$shims:$PATH" SAVER_README_ROOT="$root" "$@" \
      bash -euo pipefail -c "$line") >>"$log" 2>&1 ||
      { tail -30 "$log" >&2; fail "block $((n + 1)) of the README's Install section failed: $line"; }
  }
  if [[ "$line" == "cmake --install "* ]]; then
    # An install without sudo runs for real, so it is tried under a scratch DESTDIR first:
    # it may write nothing outside the home folder, which would be the system's.
    probe="$scratch/probe"
    rm -rf "$probe"
    run env DESTDIR="$probe"
    outside="$(find "$probe" -mindepth 1 \( -type f -o -type l \) ! -path "$probe$home/*")"
    [ -z "$outside" ] || fail "the install without sudo writes outside $home: ${outside//$probe/}"
    rm -rf "$probe"
  fi
  run
done <"$blocks"

grep -q "^-- Installing: $home/.local/bin/saver\$" "$log" ||
  fail "the install for one user did not put saver in $home/.local/bin"
grep -q '^sudo cmake --install' "$scratch/sudo.log" || fail "no system-wide install was run"
grep -q '^sudo dpkg -i' "$scratch/sudo.log" || fail "the package was not installed"
[ -f "$scratch/verified" ] || fail "the package was never removed, so its files were never checked"

# Every prefix is empty again: the one with the space, and the scratch root but for dpkg's
# database.
left="$(find "$home" "$root" -mindepth 1 -path "$root/var" -prune -o -print)"
[ -z "$left" ] || fail "left behind after the README's uninstall:
$left"

# The uninstall script takes newlines in paths too.
odd="$scratch/one
two"
(cd "$src" && cmake --install build-user --prefix "$odd" >>"$log" 2>&1 &&
  cmake -P build-user/uninstall.cmake >>"$log" 2>&1) || fail "install and uninstall under a newline"
[ ! -e "$odd" ] || fail "the uninstall left $(find "$odd")"

# The scripts' build folder was never the README's: both still configure and build it.
(cd "$src" && tools/run --build-only >>"$log" 2>&1) ||
  { tail -30 "$log" >&2; fail "tools/run after the README's steps"; }
[ -x "$src/build/app/saver" ] || fail "tools/run built no build/app/saver"
(cd "$src" && tools/test --build-only >>"$log" 2>&1) ||
  { tail -30 "$log" >&2; fail "tools/test's configure and build after the README's steps"; }
echo "the README's $count blocks ran; every prefix is empty again; tools/run and tools/test build"
