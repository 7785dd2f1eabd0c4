// TDisplayHost: a bare application for the display tests: the framework's desktop, menu bar
// and status line, and its standard palettes, so that colour 2 is the menu bar's text.
#pragma once

#include "platform/app/application.h"

class TDisplayHost : public TApplication {
  public:
    explicit TDisplayHost(TDriver& driver) : TApplication(driver) { InitViews(); }
};
