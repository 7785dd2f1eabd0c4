/*
 * Adds nothing of its own: construction and destruction go straight to TProgram.
 */
#include "platform/app/application.h"

TApplication::TApplication(TDriver& driver) : TProgram(driver) {}

TApplication::~TApplication() = default;
