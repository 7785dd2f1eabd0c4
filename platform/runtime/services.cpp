/*
 * Keeps one process-wide pointer to the services in force; null means the system's object, built
 * on first use.
 */
#include "platform/runtime/services.h"

#include "platform/runtime/system_services.h"

namespace {

TSystemServices& SystemServices() {
    static TSystemServices system;
    return system;
}

TRuntimeServices* current = nullptr;

}  // namespace

TRuntimeServices& Runtime() {
    return current != nullptr ? *current : SystemServices();
}

TRuntimeServices* SetRuntime(TRuntimeServices* services) {
    // Taken before the change, and never null.
    TRuntimeServices* before = &Runtime();
    current = services;
    return before;
}
