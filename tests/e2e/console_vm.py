# The real Linux console: Debian's kernel booted under QEMU from a small image built here,
# the program run by a login shell on the first virtual console, every key pressed on the
# emulated PS/2 keyboard (QMP send-key, so through the kernel's keyboard driver and keymap),
# the screen read back from /dev/vcsa1 and /dev/vcsu1 by a shell on the second serial port.
#
# The image (TConsoleImage) is an initramfs written here as a newc archive, so every file in
# it is root's whoever builds it: busybox, the program and the shared libraries it, PAM and
# kbd's tools need, the linux terminfo entry, the C.UTF-8 locale, PAM with pam_unix and a
# user with a password in /etc/shadow, a few console fonts and a ru keymap. Its /init mounts
# what the console needs, logs the user in on tty1 and tty2 (busybox login -f) and then reads
# the harness's commands from ttyS1.
#
# The machine (TConsoleVm) runs without KVM (TCG) unless SAVER_CONSOLE_ACCEL=kvm asks for it;
# QEMU connects to two Unix sockets in the case's own folder, one for QMP, one for the
# serial shell, so nothing is shared with other cases, and the machine is killed by its pid
# however the case ends.
import base64
import glob
import gzip
import json
import os
import re
import shutil
import signal
import socket
import stat
import subprocess
import tempfile
import time

from tmux_pane import TCell, TScreenGrab
from x11_image import TImage, WritePng

TEST_USER = "tester"
TEST_PASSWORD = "Kon-sole 7"
# The password's hash in /etc/shadow (SHA-512 crypt, salt "saverconsole").
TEST_PASSWORD_HASH = ("$6$saverconsole$R3AkfAlb1/U9rmbZFIj1CTXHwOU13l6pWTDgd0GdKpbRVnO2wWVVTNkOQ3n"
                      "O5RgRdiRBHt0Bb..jYoqs8M10K1")
PROMPT = "console$ "
FONT_DIR = "/usr/share/consolefonts"
# The fonts the image holds: Debian's default for a Latin codeset, two more without the half
# blocks, and two of eight lines (80 x 50 in VGA text mode), one with a Unicode map of its own.
FONTS = ["Lat15-Fixed16", "Lat15-Terminus16", "Uni2-Fixed16", "Uni2-VGA8", "Lat15-VGA8"]
KEYMAPS = {"ru": ["ru"], "us": ["us"]}
BOOT_TIMEOUT = 60
COMMAND_TIMEOUT = 30


def _Tool(name, paths=()):
    for p in paths:
        if os.access(p, os.X_OK):
            return p
    found = shutil.which(name)
    if found is None:
        raise AssertionError(f"{name} is not installed: the console tests need it "
                             "(tools/deps test)")
    return found


def Kernel():
    """Debian's newest kernel in /boot."""
    def Version(path):
        return [int(n) if n.isdigit() else n for n in re.split(r"(\d+)", path)]
    kernels = sorted(glob.glob("/boot/vmlinuz-*"), key=Version)
    if not kernels:
        raise AssertionError("no kernel in /boot: the console tests need linux-image-amd64 "
                             "(tools/deps test)")
    return kernels[-1]


# --- the initramfs ------------------------------------------------------------------------

class TNewcArchive:
    """A cpio archive in the newc format, every member root's (or as given)."""

    def __init__(self):
        self._parts = []
        self._ino = 1000
        self._names = set()

    def _Member(self, name, mode, data=b"", uid=0, gid=0):
        if name in self._names:
            return
        self._names.add(name)
        self._ino += 1
        fields = [self._ino, mode, uid, gid, 1, 0, len(data), 0, 0, 0, 0, len(name) + 1, 0]
        header = b"070701" + b"".join(b"%08X" % f for f in fields)
        entry = header + name.encode() + b"\0"
        entry += b"\0" * (-len(entry) % 4)
        entry += data + b"\0" * (-len(data) % 4)
        self._parts.append(entry)

    def Dir(self, name, mode=0o755):
        parts = name.strip("/").split("/")
        for i in range(1, len(parts) + 1):
            self._Member("/".join(parts[:i]), stat.S_IFDIR | mode)

    def File(self, name, data, mode=0o644, uid=0, gid=0):
        name = name.strip("/")
        if "/" in name:
            self.Dir(os.path.dirname(name))
        self._Member(name, stat.S_IFREG | mode, data, uid, gid)

    def Link(self, name, target):
        name = name.strip("/")
        if "/" in name:
            self.Dir(os.path.dirname(name))
        self._Member(name, stat.S_IFLNK | 0o777, target.encode())

    def Bytes(self):
        trailer = TNewcArchive()
        trailer._Member("TRAILER!!!", 0)
        return b"".join(self._parts + trailer._parts)


def _InImage(path):
    """Where a host file goes in the image: its folder resolved (Debian's /lib is
    /usr/lib), its own name kept, so that a library's soname is a file of its own."""
    return os.path.join(os.path.realpath(os.path.dirname(path)), os.path.basename(path))


def _Needed(paths):
    """The shared libraries paths need, by ldd, with their own needs."""
    needed, todo = set(), list(paths)
    while todo:
        out = subprocess.run(["ldd", todo.pop()], capture_output=True, text=True).stdout
        for line in out.splitlines():
            m = re.search(r"(/\S+) \(0x", line)
            if m and m.group(1) not in needed:
                needed.add(m.group(1))
                todo.append(m.group(1))
    return needed


def _FirstExisting(paths, what):
    for p in paths:
        if os.path.exists(p):
            return p
    raise AssertionError(f"{what} is missing (looked at {', '.join(paths)})")


INIT = r"""#!/bin/busybox sh
/bin/busybox mkdir -p /proc /sys /dev /tmp /run
/bin/busybox --install -s /usr/bin
export PATH=/usr/local/bin:/usr/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts && mount -t devpts devpts /dev/pts
chmod 1777 /tmp
hostname console
# The harness's line, held open from here on: a serial port's input is dropped at its last
# close.
exec 3<>/dev/ttyS1
stty 115200 raw -echo <&3
# The user's consoles, each a login shell with the console as its controlling terminal.
for n in $(seq CONSOLES); do
  setsid -c sh -c "exec login -f LOGIN" </dev/tty$n >/dev/tty$n 2>&1 &
done
echo "SAVER-CONSOLE-READY" >&3
# The shell reads the line itself; its output goes through a pipe, so it is not interactive
# (no prompt, no line editing, no job control), and each command's output comes back as is.
sh -s <&3 2>&1 | cat >&3 &
wait $!
poweroff -f
"""

PROFILE = r"""export PATH=/usr/local/bin:/usr/bin LANG=C.UTF-8 TERM=linux PS1='PROMPT'
clear
"""

# Runs a command and prints its exit code and whether the console's settings came back.
RUN_SCRIPT = r"""#!/bin/sh
s0=$(stty -g)
"$@"
e=$?
if [ "$(stty -g)" = "$s0" ]; then t=same; else t=changed; fi
echo "EXIT:$e TTY:$t"
"""

PAM_SERVICE = """auth    [success=1 default=ignore]  pam_unix.so nullok
auth    requisite                   pam_deny.so
auth    required                    pam_permit.so
account required                    pam_unix.so
"""


class TConsoleImage:
    """The initramfs for one program, written into folder; login (TEST_USER or root, whose
    password is TEST_PASSWORD too) is logged in on the first consoles consoles."""

    def __init__(self, program, folder, login=TEST_USER, consoles=2):
        self.Program = program
        self.Path = os.path.join(folder, "initrd.cpio")
        self.Fonts = {}
        a = TNewcArchive()
        for d in ("usr/bin", "usr/lib", "usr/lib64", "usr/sbin", "usr/local/bin", "etc", "root",
                  "proc", "sys", "dev", "tmp", "run"):
            a.Dir(d)
        for link, target in (("bin", "usr/bin"), ("sbin", "usr/sbin"), ("lib", "usr/lib"),
                             ("lib64", "usr/lib64")):
            a.Link(link, target)
        a.Dir("home/" + TEST_USER)

        busybox = _FirstExisting(["/bin/busybox", "/usr/bin/busybox"], "busybox-static")
        binaries = {"/usr/bin/busybox": busybox, "/usr/bin/saver": program}
        for tool in ("setfont", "loadkeys", "kbd_mode"):
            binaries["/usr/local/bin/" + tool] = _Tool(tool, ["/usr/bin/" + tool,
                                                              "/bin/" + tool])
        libpam = _FirstExisting(["/lib/x86_64-linux-gnu/libpam.so.0",
                                 "/usr/lib/x86_64-linux-gnu/libpam.so.0"], "libpam0g")
        security = os.path.join(os.path.dirname(libpam), "security")
        modules = [os.path.join(security, m) for m in ("pam_unix.so", "pam_deny.so",
                                                       "pam_permit.so")]
        chkpwd = _FirstExisting(["/sbin/unix_chkpwd", "/usr/sbin/unix_chkpwd"], "unix_chkpwd")
        for lib in _Needed([program, libpam, chkpwd, *modules, *binaries.values()]) | {
                libpam, *modules}:
            with open(lib, "rb") as f:
                a.File(_InImage(lib), f.read(), 0o755)
        for name, path in binaries.items():
            with open(path, "rb") as f:
                a.File(name, f.read(), 0o755)
        with open(chkpwd, "rb") as f:
            a.File("usr/sbin/unix_chkpwd", f.read(), 0o2755, gid=42)
        init = INIT.replace("LOGIN", login).replace("CONSOLES", str(consoles))
        a.File("init", init.encode(), 0o755)
        a.File("usr/local/bin/r", RUN_SCRIPT.encode(), 0o755)

        # Accounts, PAM, terminfo, locale.
        a.File("etc/passwd", (f"root:x:0:0:root:/root:/bin/sh\n"
                              f"{TEST_USER}:x:1000:1000:Tester:/home/{TEST_USER}:/bin/sh\n"
                              ).encode())
        a.File("etc/group", f"root:x:0:\nshadow:x:42:\n{TEST_USER}:x:1000:\n".encode())
        a.File("etc/shadow", (f"root:{TEST_PASSWORD_HASH}:19000:0:99999:7:::\n"
                              f"{TEST_USER}:{TEST_PASSWORD_HASH}:19000:0:99999:7:::\n"
                              ).encode(), 0o640, gid=42)
        a.File("etc/nsswitch.conf", b"passwd: files\ngroup: files\nshadow: files\n")
        a.File("etc/profile", PROFILE.replace("PROMPT", PROMPT).encode())
        a.File("etc/pam.d/saver", PAM_SERVICE.encode())
        terminfo = _FirstExisting(["/usr/share/terminfo/l/linux", "/lib/terminfo/l/linux",
                                   "/etc/terminfo/l/linux"], "the linux terminfo entry")
        with open(terminfo, "rb") as f:
            a.File("usr/share/terminfo/l/linux", f.read())
        locale = _FirstExisting(["/usr/lib/locale/C.utf8"], "the C.UTF-8 locale")
        for root, _, files in os.walk(locale):
            for name in files:
                path = os.path.join(root, name)
                with open(path, "rb") as f:
                    a.File(os.path.join("usr/lib/locale/C.utf8",
                                        os.path.relpath(path, locale)), f.read())

        # Fonts, unpacked so any setfont loads them, and keymaps for loadkeys.
        for font in FONTS:
            with gzip.open(os.path.join(FONT_DIR, font + ".psf.gz")) as f:
                data = f.read()
            self.Fonts[font] = TPsfFont(data)
            a.File(f"usr/share/consolefonts/{font}.psf", data)
        ckbcomp = _Tool("ckbcomp")
        for name, layout in KEYMAPS.items():
            kmap = subprocess.run([ckbcomp, *layout], capture_output=True, check=True).stdout
            a.File(f"usr/share/keymaps/{name}.kmap", kmap)

        with open(self.Path, "wb") as f:
            f.write(a.Bytes())


class TPsfFont:
    """A console font's Unicode map: which characters it has, and at which glyph."""

    def __init__(self, data):
        self.GlyphOf = {}
        self.Count = 256
        if data[:2] == b"\x36\x04":
            mode, size = data[2], data[3]
            count = self.Count = 512 if mode & 0x01 else 256
            if mode & 0x02:
                table = data[4 + count * size:]
                glyph, i = 0, 0
                in_sequence = False
                while glyph < count and i + 1 < len(table):
                    value = table[i] | table[i + 1] << 8
                    i += 2
                    if value == 0xFFFF:
                        glyph += 1
                        in_sequence = False
                    elif value == 0xFFFE:
                        in_sequence = True
                    elif not in_sequence:
                        self.GlyphOf.setdefault(value, glyph)
        elif data[:4] == b"\x72\xb5\x4a\x86":
            words = [int.from_bytes(data[i:i + 4], "little") for i in range(4, 32, 4)]
            _, header, flags, count, size = words[:5]
            self.Count = count
            if flags & 0x01:
                table = data[header + count * size:]
                glyph = 0
                for entry in table.split(b"\xff")[:count]:
                    single = entry.split(b"\xfe")[0]
                    for ch in single.decode("utf-8", "replace"):
                        self.GlyphOf.setdefault(ord(ch), glyph)
                    glyph += 1
        self.Has = set(self.GlyphOf)


# --- the machine --------------------------------------------------------------------------

# QEMU's key names for the characters a case types (a shifted one as ("shift", key)).
_QCODES = {" ": "spc", "-": "minus", "=": "equal", ".": "dot", ",": "comma", "/": "slash",
           "\n": "ret", "'": "apostrophe", ";": "semicolon"}
_SHIFTED = {"_": "minus", "+": "equal", "!": "1", "@": "2", "#": "3", "$": "4", "%": "5",
            "^": "6", "&": "7", "*": "8", "(": "9", ")": "0", ":": "semicolon",
            "\"": "apostrophe", "?": "slash", ">": "dot", "<": "comma"}


def KeysOf(text):
    """The key presses that type text on a US keyboard, each a list of QEMU key names."""
    keys = []
    for ch in text:
        if ch.isascii() and (ch.isdigit() or ch.islower()):
            keys.append([ch])
        elif ch.isascii() and ch.isupper():
            keys.append(["shift", ch.lower()])
        elif ch in _QCODES:
            keys.append([_QCODES[ch]])
        elif ch in _SHIFTED:
            keys.append(["shift", _SHIFTED[ch]])
        else:
            raise ValueError(f"no key types {ch!r}")
    return keys


def ReadPpm(data):
    """The TImage of a binary PPM (P6, eight bits a channel), as QEMU's screendump writes."""
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an eight-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels, i = [], i + 1
    for _ in range(height):
        row = data[i:i + 3 * width]
        pixels.append([row[k] << 16 | row[k + 1] << 8 | row[k + 2] for k in range(0, len(row), 3)])
        i += 3 * width
    return TImage(width, height, pixels)


class TVcsGrab(TScreenGrab):
    """A console's screen from /dev/vcsaN and /dev/vcsuN: each cell's character, its
    attribute byte and the font's glyph the console shows there."""

    def __init__(self, vcsa, vcsu):
        rows, cols, self.CursorX, self.CursorY = vcsa[0], vcsa[1], vcsa[2], vcsa[3]
        cells, self.Glyphs, self.Attrs = [], [], []
        for y in range(rows):
            row, glyphs, attrs = [], [], []
            for x in range(cols):
                i = y * cols + x
                glyph, attr = vcsa[4 + 2 * i], vcsa[5 + 2 * i]
                code = int.from_bytes(vcsu[4 * i:4 * i + 4], "little")
                row.append(TCell(chr(code) if code else " ", attr & 0x0F, attr >> 4 & 0x0F))
                glyphs.append(glyph)
                attrs.append(attr)
            cells.append(row)
            self.Glyphs.append(glyphs)
            self.Attrs.append(attrs)
        super().__init__(cells)


class TConsoleVm:
    """One virtual machine with the program's image, its QMP and its serial shell; login and
    consoles as TConsoleImage takes them."""

    def __init__(self, program, login=TEST_USER, consoles=2, console_messages=False):
        # With console_messages the kernel prints its messages on the console in front too
        # (console=tty0), so that a case can see one kept off it.
        self.ConsoleMessages = console_messages
        self.Dir = tempfile.mkdtemp(prefix="saver-console-")
        self._process = self._watchdog = None
        self._qmp = self._serial = None
        self._buffer = b""
        try:
            self.Image = TConsoleImage(program, self.Dir, login, consoles)
            self._Boot()
        except BaseException:
            self.Kill()
            raise

    def _Listen(self, name):
        path = os.path.join(self.Dir, name)
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(path)
        server.listen(1)
        server.settimeout(BOOT_TIMEOUT)
        return server, path

    def _Boot(self):
        qemu = _Tool("qemu-system-x86_64")
        accel = os.environ.get("SAVER_CONSOLE_ACCEL", "tcg")
        qmp_server, qmp_path = self._Listen("qmp.sock")
        serial_server, serial_path = self._Listen("serial.sock")
        command = [
            qemu, "-nodefaults", "-no-user-config", "-machine", "pc", "-accel", accel,
            "-m", "512", "-smp", "1", "-vga", "std", "-display", "none", "-no-reboot",
            "-kernel", Kernel(), "-initrd", self.Image.Path,
            # ttyS0 takes the kernel's messages, ttyS1 is the harness's shell.
            "-append", ("console=tty0 " if self.ConsoleMessages else "") +
            "console=ttyS0 rdinit=/init quiet loglevel=3 panic=-1",
            "-chardev", f"file,id=log,path={os.path.join(self.Dir, 'kernel.log')}",
            "-serial", "chardev:log",
            "-chardev", f"socket,id=shell,path={serial_path}", "-serial", "chardev:shell",
            "-chardev", f"socket,id=qmp,path={qmp_path}", "-mon", "chardev=qmp,mode=control",
        ]
        self.Accel = accel
        log = open(os.path.join(self.Dir, "qemu.log"), "wb")
        self._process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log,
                                         stderr=subprocess.STDOUT, start_new_session=True)
        log.close()
        # Ends the machine when this process ends, however it ends (a timeout kills it): the
        # watchdog waits for the end of a pipe only this process holds.
        self._watchdog = subprocess.Popen(
            ["/bin/sh", "-c", 'cat >/dev/null; kill -9 "-$0"; rm -rf "$1"',
             str(self._process.pid), self.Dir], stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self._qmp = self._Accept(qmp_server, "QMP")
        self._serial = self._Accept(serial_server, "the serial shell")
        self._qmpFile = self._qmp.makefile("rwb")
        self._QmpRead()  # the greeting
        self.Qmp("qmp_capabilities")
        self._ReadUntil(b"SAVER-CONSOLE-READY\n", BOOT_TIMEOUT, "the machine to boot")
        self.WaitFor(lambda g: g.Row(g.CursorY).startswith(PROMPT), BOOT_TIMEOUT,
                     "the login shell's prompt on tty1")

    def _Accept(self, server, what):
        try:
            connection, _ = server.accept()
        except socket.timeout:
            raise AssertionError(f"QEMU did not connect {what} within {BOOT_TIMEOUT} s:\n"
                                 + self.Log()) from None
        finally:
            server.close()
        return connection

    def Log(self):
        out = []
        for name in ("qemu.log", "kernel.log"):
            try:
                with open(os.path.join(self.Dir, name), errors="replace") as f:
                    out.append(f"--- {name}:\n" + f.read()[-3000:])
            except OSError:
                pass
        return "\n".join(out)

    def Kill(self):
        for s in (self._qmp, self._serial):
            if s is not None:
                s.close()
        self._qmp = self._serial = None
        if self._process is not None:
            try:
                os.killpg(self._process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self._process.wait()
            self._process = None
        if self._watchdog is not None:
            self._watchdog.stdin.close()
            self._watchdog.wait(timeout=10)
            self._watchdog = None
        shutil.rmtree(self.Dir, ignore_errors=True)

    # QMP.
    def _QmpRead(self):
        while True:
            line = self._qmpFile.readline()
            if not line:
                raise AssertionError("QEMU closed QMP:\n" + self.Log())
            reply = json.loads(line)
            if "event" not in reply:
                return reply

    def Qmp(self, command, **arguments):
        message = {"execute": command}
        if arguments:
            message["arguments"] = arguments
        self._qmp.settimeout(COMMAND_TIMEOUT)
        self._qmpFile.write(json.dumps(message).encode() + b"\n")
        self._qmpFile.flush()
        reply = self._QmpRead()
        if "error" in reply:
            raise AssertionError(f"QMP {command}: {reply['error']}")
        return reply.get("return")

    def Key(self, *keys):
        """Presses keys (QEMU's names: 'alt', 'f', 'f10', 'ret', 'esc', 'ctrl'...) together,
        then lets them go."""
        self.Qmp("send-key", keys=[{"type": "qcode", "data": k} for k in keys])

    def Type(self, text):
        for keys in KeysOf(text):
            self.Key(*keys)

    def ScreenImage(self):
        """The VGA screen as QEMU shows it, as a TImage."""
        ppm = os.path.join(self.Dir, "screen.ppm")
        self.Qmp("screendump", filename=ppm)
        with open(ppm, "rb") as f:
            data = f.read()
        os.unlink(ppm)
        return ReadPpm(data)

    def ScreenDump(self, png):
        """Writes the VGA screen as QEMU shows it to png."""
        WritePng(self.ScreenImage(), png)

    # The serial shell.
    def _ReadUntil(self, marker, timeout, what):
        deadline = time.monotonic() + timeout
        while marker not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no {what} within {timeout} s; the shell said "
                                     f"{self._buffer[-500:]!r}\n" + self.Log())
            self._serial.settimeout(left)
            try:
                data = self._serial.recv(65536)
            except socket.timeout:
                continue
            if not data:
                raise AssertionError(f"the serial shell closed before {what}:\n" + self.Log())
            self._buffer += data
        before, _, self._buffer = self._buffer.partition(marker)
        return before

    _count = 0

    def Shell(self, command, timeout=COMMAND_TIMEOUT):
        """Runs command in the machine's root shell; returns (exit status, output)."""
        TConsoleVm._count += 1
        # The marker as printf writes it, so that no echo of the line can hold it.
        marker = f"--END{TConsoleVm._count}--"
        self._serial.sendall(f"{{ {command}\n}} </dev/null 2>&1; printf '\\055-END%s--%s\\n' "
                             f"{TConsoleVm._count} $?\n".encode())
        out = self._ReadUntil(marker.encode(), timeout, f"reply to {command!r}")
        status = self._ReadUntil(b"\n", timeout, "the exit status")
        return int(status), out.decode(errors="replace")

    def Check(self, command, timeout=COMMAND_TIMEOUT):
        status, out = self.Shell(command, timeout)
        if status != 0:
            raise AssertionError(f"{command!r} failed ({status}): {out}")
        return out

    def Grab(self, console=1):
        """The console's screen at one moment, as near as can be: the two files are read one
        after the other by one process, the attributes again after the characters, until
        nothing changed between (a screen that never stands still, as the saver's, is taken
        as the last read found it; the waits look again)."""
        last = None
        for _ in range(5):
            out = self.Check(f"cat /dev/vcsa{console} /dev/vcsu{console} /dev/vcsa{console} "
                             f">/tmp/grab && base64 /tmp/grab | tr -d '\\n'; echo")
            data = base64.b64decode(out.strip())
            cells = data[0] * data[1] if data else 0
            size = 4 + 2 * cells
            if len(data) != 2 * size + 4 * cells:
                continue  # a new size between the reads
            vcsa, vcsu, again = data[:size], data[size:size + 4 * cells], data[-size:]
            last = (vcsa, vcsu)
            if vcsa == again:
                break
        if last is None:
            raise AssertionError(f"the size of tty{console} changed at every read")
        return TVcsGrab(*last)

    def WaitFor(self, predicate, timeout, what, console=1):
        deadline = time.monotonic() + timeout
        while True:
            grab = self.Grab(console)
            if predicate(grab):
                return grab
            if time.monotonic() > deadline:
                raise AssertionError(f"no {what} within {timeout} s; the screen:\n"
                                     f"{grab.Dump()}")

    def ActiveConsole(self):
        return self.Check("cat /sys/class/tty/tty0/active").strip()
