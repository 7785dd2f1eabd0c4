#!/usr/bin/env bash
# The README's commands, run as its readers would, on this very system seen through a
# copy-on-write layer (an overlay mount in a mount namespace of its own), so that the system
# itself is never changed:
#   readme_check.sh <source> <work>
# Every `sh` block that starts with "# as root" runs as root, with no sudo on the system and
# under umask 077; every one that starts with "# as the user" runs as a throwaway user made
# for it, whose home has a space in its name and no ~/.local/bin. Each user works in a copy of
# the source tree of their own, as a reader who unpacked it has it (no build folders, no
# clone). The order: the Install section's blocks but its Uninstall, as their readers: root,
# then the user who installs for themselves; the blocks of the other sections (the GNU screen
# lock script) as a second user with only the system's install (their root blocks use the
# install, on the machine itself, and are left out); then the Uninstall blocks.
# Afterwards: nothing of the program is left anywhere (the copy-on-write layer holds every
# change), and tools/run and tools/test still configure and build build/ in root's tree.
# Needs root (for the mount namespace, chroot and useradd); a missing tool is a failure.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
source="$(cd "$1" && pwd -P)" work="$2"
scratch="$work/readme"

if [ "${SAVER_README_INSIDE:-}" != 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    # A developer who may use sudo without a password (as tools/deps does) runs it so; what
    # it leaves in the scratch folder is then given back to them.
    sudo -n true 2>/dev/null ||
      fail "needs root (or sudo without a password): the README's root steps run for real, in a copy-on-write view of this system"
    exec sudo -n --preserve-env=CMAKE_BUILD_PARALLEL_LEVEL "$0" "$@"
  fi
  for tool in unshare chroot useradd mount; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
  done
  rm -rf "$scratch"
  mkdir -p "$scratch"
  # A mount namespace of its own: the overlay and the bind mounts go when it ends.
  status=0
  SAVER_README_INSIDE=1 unshare --mount --propagation private "$0" "$@" || status=$?
  if [ -n "${SUDO_UID:-}" ]; then
    chown -R "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" "$scratch"
  fi
  exit "$status"
fi

upper="$scratch/upper" layer_work="$scratch/layer-work" root="$scratch/root"
log="$scratch/steps.log"
mkdir -p "$upper" "$layer_work" "$root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$upper,workdir=$layer_work" "$root"
mount --bind /dev "$root/dev"
mount -t proc proc "$root/proc"
# A minimal system has no sudo; the steps must not need one.
rm -f "$root/usr/bin/sudo" "$root/bin/sudo"
! chroot "$root" sh -c 'command -v sudo' >/dev/null || fail "sudo is still there"

# apt-get install of what is there does nothing, unless the package lists know a newer
# version: then it would upgrade over the network, which is the machine's business, not the
# README's. (What is missing still fails the step: apt asks, and standard input is empty.)
echo 'APT::Get::Upgrade "false";' >"$root/tmp/saver-readme-apt.conf"

# The readers: root, one who installs for themselves, one who uses the system's install.
installer=saver-reader
locker=saver-locker
installer_home="/home/saver reader"
locker_home="/home/saver locker"
chroot "$root" useradd --create-home --home-dir "$installer_home" --shell /bin/bash "$installer"
chroot "$root" useradd --create-home --home-dir "$locker_home" --shell /bin/bash "$locker"
for home in "$installer_home" "$locker_home"; do
  [ ! -e "$root$home/.local/bin" ] || fail "$home/.local/bin is there before any step"
done

# Each reader's copy of the tree, unpacked as from an archive.
copy_tree() { # <folder in the chroot> <owner>
  mkdir -p "$root$1"
  tar -C "$source" --exclude='./build*' --exclude=./.git --exclude=./.cache -cf - . |
    tar -C "$root$1" -xf -
  chroot "$root" chown -R "$2:" "$1"
}
root_tree=/root/saver
installer_tree="$installer_home/saver"
locker_tree="$locker_home/saver"
copy_tree "$root_tree" root
copy_tree "$installer_tree" "$installer"

# The blocks: "<section>\t<who>" then the block's lines, a line "#--end" after each.
blocks="$scratch/blocks"
awk '/^## / { section = ($0 == "## Install") ? "install" : "other" }
     /^### / && section != "other" { section = ($0 == "### Uninstall") ? "uninstall" : "install" }
     /^```sh$/ { inside = 1; first = 1; next }
     inside && /^```$/ { inside = 0; print "#--end"; next }
     inside && first {
       first = 0
       who = ($0 == "# as root") ? "root" : ($0 == "# as the user") ? "user" : "none"
       print "#--block\t" section "\t" who
       next
     }
     inside { print }' "$source/README.md" >"$blocks"
unmarked="$(grep -P '^#--block\t(install|uninstall)\tnone$' "$blocks" || true)"
[ -z "$unmarked" ] ||
  fail "an sh block of the Install section does not start with '# as root' or '# as the user'"

# Writes block number <n> of <section> to a file in the chroot; prints how many there are.
block_file() { # <section> <n> <out>
  awk -v want="$1" -v n="$2" -v out="$3" '
    /^#--block\t/ { split($0, f, "\t"); if (f[2] == want && f[3] != "none") count++
                    take = (f[2] == want && f[3] != "none" && count == n); if (take) who = f[3]; next }
    /^#--end$/ { take = 0; next }
    take { print > out }
    END { print count "\t" who }' "$blocks"
}

ran="$scratch/ran"
: >"$ran"
run_as() { # <who: root|installer|locker> <block file in the chroot>
  local who="$1" file="$2" user home tree mask
  case "$who" in
    root) user=root home=/root tree="$root_tree" mask=077 ;;
    installer) user="$installer" home="$installer_home" tree="$installer_tree" mask=002 ;;
    locker) user="$locker" home="$locker_home" tree="$locker_tree" mask=022 ;;
  esac
  mkdir -p "$root$tree"
  chroot "$root" chown "$user:" "$tree"
  echo "=== as $user, umask $mask: $(tr '\n' ';' <"$root$file")" >>"$log"
  chroot --userspec="$user:$user" "$root" env -i HOME="$home" USER="$user" LOGNAME="$user" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive APT_CONFIG=/tmp/saver-readme-apt.conf ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL="$CMAKE_BUILD_PARALLEL_LEVEL"} \
    bash -c 'umask "$1" && cd "$2" && exec bash -euxo pipefail "$3"' bash "$mask" "$tree" "$file" \
    </dev/null >>"$log" 2>&1 ||
    { tail -30 "$log" >&2; fail "a README block failed as $user: $(cat "$root$file")"; }
  sed "s/^/$who /" "$root$file" >>"$ran"
}

run_section() { # <section> <who runs the user blocks>
  local n=1 info count who file
  while :; do
    file="/tmp/saver-readme-block"
    rm -f "$root$file"
    info="$(block_file "$1" "$n" "$root$file")"
    count="${info%%$'\t'*}"
    [ "$n" -le "${count:-0}" ] || break
    who="${info#*$'\t'}"
    # Outside the Install section a root block is the use of the system's install (locking
    # the consoles, enabling a unit), which a check must not do to the machine: only the
    # users' blocks run there.
    if [ "$1" = other ] && [ "$who" = root ]; then
      n=$((n + 1))
      continue
    fi
    [ "$who" = root ] || who="$2"
    if [ "$who" = root ]; then
      # Before the package goes, its files are whole: the uninstall of the installs before it
      # may not touch them (they share /etc/pam.d/saver).
      sed -i -E 's/^(dpkg (-r|--remove|-P|--purge) .*)$/test -z "$(dpkg --verify saver)"\n\1/' \
        "$root$file"
    fi
    run_as "$who" "$file"
    n=$((n + 1))
  done
}

login_path() { # <user> <home>: PATH as a new login shell of theirs has it
  chroot --userspec="$1:$1" "$root" env -i HOME="$2" USER="$1" PATH=/usr/bin:/bin \
    bash -lc 'echo "$PATH"'
}
[[ ":$(login_path "$installer" "$installer_home"):" != *"/.local/bin:"* ]] ||
  fail "~/.local/bin is on PATH before the install for one user"

run_section install installer
grep -q '^root cmake --install build-install' "$ran" || fail "no system-wide install was run"
grep -q '^root dpkg -i ' "$ran" || fail "the package was not installed"
grep -q '^installer cmake --install build-user' "$ran" || fail "no install for one user was run"
# Installed as the README says, readable by everyone although root's umask was 077.
for path in /usr/local/bin/saver /usr/bin/saver /usr/local/share/man/man1/saver.1.gz \
  /usr/share/doc/saver/copyright /usr/local/share/doc/saver/copyright /etc/pam.d/saver \
  "$installer_home/.local/bin/saver"; do
  [ -e "$root$path" ] || fail "$path is not there after the README's install steps"
  closed="$(cd "$root" && find ".$path" ".$(dirname "$path")" -maxdepth 0 ! -perm -o=r)"
  [ -z "$closed" ] || fail "not readable by everyone: $path"
done
closed="$(find "$root/usr/local/share/man" "$root/usr/share/doc/saver" -type d ! -perm 0755)"
[ -z "$closed" ] || fail "folders the installs made that are not 0755 under umask 077: $closed"
# With both system installs /usr/local/bin comes first, as the README says.
[ "$(chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin sh -c 'command -v saver')" = \
  /usr/local/bin/saver ] || fail "/usr/local/bin/saver does not come first"
# The login note: a new login finds the program in ~/.local/bin.
[[ ":$(login_path "$installer" "$installer_home"):" == *":$installer_home/.local/bin:"* ]] ||
  fail "a new login of $installer does not put ~/.local/bin on PATH"

# The lock script, written by a user who has no ~/.local/bin; it starts the system's lock,
# which without a terminal says so and ends with 1 (or, before that, that the account, made
# without a password, has none that could open it).
run_section other locker
script="$locker_home/.local/bin/saver-lock"
[ -x "$root$script" ] || fail "the GNU screen lock script is not there, or cannot run"
status=0
said="$(chroot --userspec="$locker:$locker" "$root" env -i HOME="$locker_home" \
  PATH=/usr/local/bin:/usr/bin:/bin "$script" 2>&1 </dev/null)" || status=$?
[ "$status" -eq 1 ] && [[ "$said" == "saver: "* ]] &&
  [[ "$said" == *terminal* || "$said" == *"the account \""* ]] ||
  fail "the lock script ended with $status and said: $said"

run_section uninstall installer
grep -q '^root dpkg --purge saver' "$ran" || fail "the package was never removed"
grep -q '^installer cmake -P build-user/uninstall.cmake' "$ran" ||
  fail "the install for one user was never undone"

# The uninstall script takes newlines in paths too.
odd="/tmp/one
two"
chroot --userspec="$installer:$installer" "$root" bash -c \
  'cd "$1" && cmake --install build-user --prefix "$2" && cmake -P build-user/uninstall.cmake' \
  bash "$installer_tree" "$odd" >>"$log" 2>&1 || fail "install and uninstall under a newline"
[ ! -e "$root$odd" ] || fail "the uninstall left $(find "$root$odd")"

# Nothing of the program is left: every file the steps made or removed on the system is in
# the copy-on-write layer; what may be there is the package database and logs, the users
# and their trees, the shells' own files and the lock script.
[ ! -e "$root$installer_home/.local" ] || fail "left behind: $(find "$root$installer_home/.local")"
keep="^/(var/lib/dpkg|var/log|var/cache|var/lib/apt|tmp|root/saver)(/|$)|^/etc/(passwd|group|shadow|gshadow|subuid|subgid)-?$|^/etc/\\.pwd\\.lock$|^/usr/bin/sudo$|^/home/saver (reader|locker)(/saver(/.*)?|/\\.(profile|bashrc|bash_logout|bash_history))?$|^$locker_home/\\.local(/bin(/saver-lock)?)?$|^/(dev|proc)$"
left="$(cd "$upper" && find . -mindepth 1 -printf '/%P\n' |
  while IFS= read -r path; do
    [ -d "$upper$path" ] && [ -d "$path" ] && [ ! -L "$path" ] && continue # a folder of the system's
    [[ "$path" =~ $keep ]] || echo "$path"
  done)"
[ -z "$left" ] || fail "left behind on the system after the README's uninstall steps:
$left"

# The scripts' build folder was never the README's: both still configure and build it.
for script in "tools/run --build-only" "tools/test --build-only"; do
  echo "$script" >"$root/tmp/saver-readme-block"
  run_as root /tmp/saver-readme-block
done
[ -x "$root$root_tree/build/app/saver" ] || fail "tools/run built no build/app/saver"
echo "the README's blocks ran as root without sudo and as two users; nothing is left behind;"
echo "tools/run and tools/test build"
