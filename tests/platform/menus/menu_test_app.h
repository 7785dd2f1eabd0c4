// TMenuTestApp: a program with a File menu (Exit, Save backup) and the Alt-X status line (and,
// when asked, an Edit menu holding a disabled item, a separator and a submenu) that records
// what reaches it.
#pragma once

#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/menus/status_line.h"

inline constexpr uint16_t cmSaveBackup = 1010, cmCopy = 1021, cmDeep = 1022;
// Low enough to be disabled.
inline constexpr uint16_t cmUndo = 200;
inline constexpr uint16_t hcCopy = 12, hcDeep = 30;

class TMenuTestApp : public TApplication {
  public:
    // With withEdit the bar holds "~F~ile" and "~E~dit"; defs replace the Alt-X status line
    // when not empty; with hints the status line is a THintStatusLine.
    explicit TMenuTestApp(TDriver& driver, bool withEdit = false, std::vector<TStatusDef> defs = {},
                          bool hints = false);
    // Enables every command again: the enabled set is shared by all views.
    ~TMenuTestApp() override;

    void InitMenuBar() override;
    void InitStatusLine() override;
    void HandleEvent(TEvent& event) override;
    void Idle() override;

    std::vector<uint16_t> Commands;  // command events that reached the program
    std::vector<TKeyCode> Keys;      // key presses no view took
    int IdlePasses = 0;

  private:
    bool withEdit_;
    bool hints_;
    std::vector<TStatusDef> defs_;
};

// A status line with a hint for the Copy item's help context.
class THintStatusLine : public TStatusLine {
  public:
    using TStatusLine::TStatusLine;
    std::string Hint(uint16_t helpCtx) override;
};

// The status definition most programs start from: Alt-X and the undrawn F10.
std::vector<TStatusDef> ExitStatusDefs();
