/*
 * Flattens the driver's screen into lines of text that tests compare, and tells what is in front
 * of the application. FreshScreen runs a second, short-lived application to get the dump a clean
 * start gives, and DumpDifferences sets two dumps side by side. The three predicates look only at
 * the front view and go by its class.
 */
#include "tests/reliability/reliability_app.h"

#include <sstream>

#include "platform/menus/menu_box.h"
#include "saver/pop_up_time_dialog.h"
#include "saver/screen_saver.h"

std::string ScreenDump(THeadlessDriver& driver) {
    std::string dump;
    const int height = driver.Screen().Height();
    for (int y = 0; y < height; ++y) dump += driver.RowText(y) + "\n";
    for (int y = 0; y < height; ++y) dump += driver.RowAttrs(y) + "\n";
    return dump;
}

std::string DumpDifferences(const std::string& a, const std::string& b) {
    std::istringstream as(a), bs(b);
    std::string rowA, rowB, out;
    int shown = 0;
    // Row numbers count through the whole dump: on a 25-row screen, row 27 is the attribute row of
    // y = 2. A row that one dump lacks counts as a difference.
    for (int row = 0; shown < 4; ++row) {
        const bool moreA = static_cast<bool>(std::getline(as, rowA));
        const bool moreB = static_cast<bool>(std::getline(bs, rowB));
        if (!moreA && !moreB) break;
        if (moreA && moreB && rowA == rowB) continue;
        out += "row " + std::to_string(row) + ": " + (moreA ? rowA : "(none)") + " | " +
               (moreB ? rowB : "(none)") + "\n";
        ++shown;
    }
    return out;
}

std::string FreshScreen(TPoint size, const TTimeOfDay& now, int videoMode) {
    THarness fresh(size.X, size.Y, videoMode);
    fresh.Services.SetTimeOfDay(now.Hour, now.Minute, now.Second, now.Hundredths);
    TSaverApp app(fresh.Driver);
    // The empty script ends the run after the first idle pass, which draws the clock.
    app.Run();
    return ScreenDump(fresh.Driver);
}

bool SaverShowing(TSaverApp& app) {
    return dynamic_cast<TScreenSaver*>(app.First()) != nullptr;
}

bool MenuShowing(TSaverApp& app) {
    return dynamic_cast<TMenuBox*>(app.First()) != nullptr;
}

bool DialogShowing(TSaverApp& app) {
    return dynamic_cast<TPopUpTimeDialog*>(app.First()) != nullptr;
}
