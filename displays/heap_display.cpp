/*
 * Poll compares a fresh heap reading with the one Draw recorded, so any drawing, whoever asked for
 * it, resets the comparison.
 */
#include "displays/heap_display.h"

#include "displays/status_row.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/services.h"

THeapDisplay::THeapDisplay(const TRect& bounds) : TView(bounds) {}

void THeapDisplay::Draw() {
    LastAvail = Runtime().FreeHeap();
    DrawStatusRow(*this, IntToStr(LastAvail, Size.X));
}

void THeapDisplay::Poll() {
    if (Runtime().FreeHeap() != LastAvail) DrawView();
}
