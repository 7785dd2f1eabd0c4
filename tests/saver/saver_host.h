// TSaverHost: a bare application for the screensaver tests, whose palette gives entries 64 to
// 72 attributes that name their entry (41h for 64 ... 49h for 72), so that a test can tell
// which entry each cell of the saver came from.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/app/application.h"
#include "platform/app/standard_palettes.h"

class TSaverHost : public TApplication {
  public:
    static constexpr uint8_t AttrOfEntry(int entry) {
        return static_cast<uint8_t>(0x41 + entry - 64);
    }

    explicit TSaverHost(TDriver& driver) : TApplication(driver) { InitViews(); }

    const TPalette* GetPalette() const override {
        static constexpr std::array<uint8_t, 72> entries = [] {
            std::array<uint8_t, 72> all{};
            for (std::size_t i = 0; i < 63; ++i) all[i] = cpDefaultColor[i];
            for (int entry = 64; entry <= 72; ++entry)
                all[static_cast<std::size_t>(entry - 1)] = AttrOfEntry(entry);
            return all;
        }();
        static constexpr TPalette palette{std::span<const uint8_t>(entries)};
        return &palette;
    }
};
