#include "saver/wait_ms.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_services.h"

namespace {

class WaitMsTest : public ::testing::Test {
  protected:
    void SetUp() override { previous_ = SetRuntime(&services); }
    void TearDown() override { SetRuntime(previous_); }

    TFakeServices services;

  private:
    TRuntimeServices* previous_ = nullptr;
};

TEST_F(WaitMsTest, AsksForTheMillisecondsInMicroseconds) {
    // The largest wait still fits the runtime's 32 bits of microseconds.
    const uint16_t cases[] = {0, 1, 2, 65, 66, 1000, 65535};
    services.RecordWaits(true);
    for (const uint16_t ms : cases) {
        SCOPED_TRACE(ms);
        const std::size_t waits = services.Waits().size();
        const int64_t before = services.NowUs();
        WaitMs(ms);
        ASSERT_EQ(services.Waits().size(), waits + 1) << "one wait of the runtime";
        EXPECT_EQ(services.Waits().back(), uint32_t{ms} * 1000);
        // The wait blocks for the whole time asked for.
        EXPECT_EQ(services.NowUs() - before, int64_t{ms} * 1000);
    }
}

}  // namespace
