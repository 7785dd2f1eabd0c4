// TConsoleSystem: what the console's lock asks of the kernel, behind one seam, so that the
// lock's steps and every way of undoing them are tested with a fake. Each call returns 0, or
// the errno of its failure. The calls marked noexcept are made from signal handlers too: the
// real ones use only async-signal-safe system calls on descriptors opened beforehand.
#pragma once

class TConsoleSystem {
  public:
    virtual ~TConsoleSystem() = default;

    // The number of the virtual console in front (VT_GETSTATE).
    virtual int ActiveConsole(int& console) = 0;
    // A console no one has open (VT_OPENQRY).
    virtual int FreeConsole(int& console) = 0;
    // Opens the console's device for reading and writing, as no controlling terminal; the
    // descriptor in fd.
    virtual int OpenConsole(int console, int& fd) = 0;
    virtual void CloseConsole(int fd) noexcept = 0;
    // Brings the console to the front (VT_ACTIVATE), and waits a few seconds at most until it
    // is (ETIMEDOUT when it is not by then).
    virtual int Activate(int console) noexcept = 0;
    virtual int WaitActive(int console) = 0;
    // Keeps the keyboard and others from changing the console in front (VT_LOCKSWITCH), and
    // lets them again (VT_UNLOCKSWITCH).
    virtual int LockSwitch() = 0;
    virtual int UnlockSwitch() noexcept = 0;
    // Frees a console no one has open any more (VT_DISALLOCATE).
    virtual int Disallocate(int console) = 0;
    // The magic SysRq keys' mask (/proc/sys/kernel/sysrq).
    virtual int ReadSysRq(int& value) = 0;
    virtual int WriteSysRq(int value) noexcept = 0;
    // The level below which the kernel's messages are printed on the console (the first
    // figure of /proc/sys/kernel/printk); set with klogctl.
    virtual int ReadConsoleLevel(int& level) = 0;
    virtual int SetConsoleLevel(int level) noexcept = 0;
};
