# TPamMatrix: PAM for a test that needs no real account. pam_wrapper (preloaded) reads the
# service files of a folder of its own instead of /etc/pam.d, and pam_matrix checks the
# password against a file of user:password:service lines, here the one user who runs the
# test. Debian's libpam-wrapper has both. The lock also reads the user's shadow entry to know
# whether any password can open it; nss_wrapper (Debian's libnss-wrapper, also preloaded)
# answers that from a file of its own, whose password field the test chooses.
import contextlib
import fcntl
import os
import pwd
import shutil
import tempfile

MODULES = "/usr/lib/x86_64-linux-gnu/pam_wrapper"
WRAPPER = "/usr/lib/x86_64-linux-gnu/libpam_wrapper.so"
NSS_WRAPPER = "/usr/lib/x86_64-linux-gnu/libnss_wrapper.so"
# pam_wrapper makes a folder of its own for each process as it starts, /tmp/pam.<one letter>,
# taking the first free letter and clearing those it finds stale; two processes starting at
# once can take the same one, or clear each other's, and then read another test's service or
# none. Starting() keeps the starts of the tests' wrapped programs one at a time, across every
# test of the machine, with a lock on this file.
START_LOCK = "/tmp/saver-pam-wrapper-start.lock"
# A password field that some password matches, as far as the lock can tell: pam_matrix
# checks its own file, so no real hash is needed.
USABLE = "$6$saver-test$placeholder"
DENY = "/lib/x86_64-linux-gnu/security/pam_deny.so"


class TPamMatrix:
    def __init__(self, password, service="saver", shadow=USABLE, first="", account=None):
        """shadow: the password field of the user's shadow entry (with the fields after it,
        where it holds a ':'), or None for no entry the program can read; first: lines of the
        service before pam_matrix's; account: its "account" line, pam_matrix's by default."""
        for path in (WRAPPER, NSS_WRAPPER, os.path.join(MODULES, "pam_matrix.so"), DENY):
            if not os.path.exists(path):
                raise AssertionError(f"{path} is missing: install libpam-wrapper and "
                                     "libnss-wrapper")
        self.User = pwd.getpwuid(os.getuid()).pw_name
        self.Password = password
        self.Dir = tempfile.mkdtemp(prefix="saver-pam-")
        passdb = os.path.join(self.Dir, "passdb")
        with open(passdb, "w", encoding="utf-8") as f:
            f.write(f"{self.User}:{password}:{service}\n")
        services = os.path.join(self.Dir, "services")
        os.mkdir(services)
        matrix = f"{MODULES}/pam_matrix.so passdb={passdb}"
        with open(os.path.join(services, service), "w") as f:
            f.write(f"{first}auth required {matrix}\n"
                    f"{account or 'account required ' + matrix}\n")
        self.Shadow = os.path.join(self.Dir, "shadow")
        with open(self.Shadow, "w", encoding="utf-8") as f:
            if shadow is not None:
                rest = "" if ":" in shadow else ":20000:0:99999:7:::"
                f.write(f"{self.User}:{shadow}{rest}\n")
        # Without a service "other" pam_wrapper complains on standard error.
        with open(os.path.join(services, "other"), "w") as f:
            f.write(f"auth required {DENY}\naccount required {DENY}\n")
        self.Services = services

    def Env(self):
        """The variables that put pam_wrapper in front of the real PAM."""
        # Under AddressSanitizer its runtime must come first, and pam_wrapper's deep binding
        # would hide its interceptors; without it these settings change nothing. Debian's
        # pam_wrapper 1.1.4 reads the second name for what its manual calls the first.
        options = os.environ.get("ASAN_OPTIONS", "")
        return {"LD_PRELOAD": f"{WRAPPER}:{NSS_WRAPPER}", "PAM_WRAPPER": "1",
                "NSS_WRAPPER_SHADOW": self.Shadow,
                "PAM_WRAPPER_SERVICE_DIR": self.Services, "PAM_WRAPPER_DISABLE_DEEPBIND": "1",
                "UID_WRAPPER_DISABLE_DEEPBIND": "1", "NSS_WRAPPER_DISABLE_DEEPBIND": "1",
                "ASAN_OPTIONS": (options + ":" if options else "") + "verify_asan_link_order=0"}

    @staticmethod
    @contextlib.contextmanager
    def Starting():
        """Held while a program under pam_wrapper starts: from before it is started until it
        shows that it is under way (its first screen, or its end)."""
        with open(START_LOCK, "a") as f:
            fcntl.flock(f, fcntl.LOCK_EX)
            try:
                yield
            finally:
                fcntl.flock(f, fcntl.LOCK_UN)

    def Remove(self):
        shutil.rmtree(self.Dir, ignore_errors=True)
