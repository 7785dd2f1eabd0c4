// TApplication: the program with the standard desktop, menu bar and status line behaviour.
#pragma once

#include "platform/app/program.h"

class TApplication : public TProgram {
  public:
    explicit TApplication(TDriver& driver);
    ~TApplication() override;
};
