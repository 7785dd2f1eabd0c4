// Helpers for running the real application on the headless harness in the reliability tests:
// what is in front, the screen as text and attributes, and the screen a fresh start shows.
#pragma once

#include <string>

#include "app/saver_app.h"
#include "platform/runtime/services.h"
#include "tests/support/harness.h"

// The whole screen: the text rows, then the attribute rows.
std::string ScreenDump(THeadlessDriver& driver);

// The rows where two dumps differ, at most a few, each as "row n: a | b"; empty when equal.
std::string DumpDifferences(const std::string& a, const std::string& b);

// What the program shows right after it starts on a screen of size at time of day now, once
// the clock has been drawn. No other application may exist while it runs.
std::string FreshScreen(TPoint size, const TTimeOfDay& now, int videoMode = smCO80);

bool SaverShowing(TSaverApp& app);
bool MenuShowing(TSaverApp& app);
bool DialogShowing(TSaverApp& app);
