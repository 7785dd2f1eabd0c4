#include "saver/wait_ms.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/testing/fake_services.h"

namespace {

// Records the two registers of each wait as the BIOS would receive them.
class TRegisterServices : public TFakeServices {
  public:
    void MicroWait(uint16_t cx, uint16_t dx) override {
        Registers.emplace_back(cx, dx);
        TFakeServices::MicroWait(cx, dx);
    }
    std::vector<std::pair<uint16_t, uint16_t>> Registers;
};

class WaitMsTest : public ::testing::Test {
  protected:
    void SetUp() override { previous_ = SetRuntime(&services); }
    void TearDown() override { SetRuntime(previous_); }

    TRegisterServices services;

  private:
    TRuntimeServices* previous_ = nullptr;
};

TEST_F(WaitMsTest, SplitsTheMicrosecondsIntoCxAndDx) {
    const struct {
        uint16_t Ms;
        uint16_t Cx, Dx;
    } cases[] = {{0, 0, 0},    {1, 0, 1000},      {2, 0, 2000},       {65, 0, 65000},
                 {66, 1, 464}, {1000, 15, 16960}, {65535, 999, 64536}};
    services.RecordWaits(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ms);
        services.Registers.clear();
        const std::size_t waits = services.Waits().size();
        const int64_t before = services.NowUs();
        WaitMs(c.Ms);
        ASSERT_EQ(services.Registers.size(), 1u);
        EXPECT_EQ(services.Registers[0].first, c.Cx);
        EXPECT_EQ(services.Registers[0].second, c.Dx);
        // The services join the two registers into the microseconds asked for.
        ASSERT_EQ(services.Waits().size(), waits + 1);
        EXPECT_EQ(services.Waits().back(), uint32_t{c.Ms} * 1000);
        // The wait blocks for the whole time asked for.
        EXPECT_EQ(services.NowUs() - before, int64_t{c.Ms} * 1000);
    }
}

}  // namespace
