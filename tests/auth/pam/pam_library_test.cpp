// PAM found when the lock needs it: the system's libpam gives working calls, and a library
// that cannot be loaded is told in one line rather than handed on.
#include <gtest/gtest.h>
#include <security/pam_appl.h>

#include <string>

#include "auth/pam/pam_library.h"

namespace {

TEST(PamLibraryTest, TheSystemsLibpamStartsAndEndsAHandle) {
    std::string error;
    const auto pam = TPamLibrary::System(error);
    ASSERT_TRUE(pam.has_value()) << error;
    EXPECT_EQ(error, "");
    // Linux-PAM's own text, which no stand-in would give.
    EXPECT_STREQ(pam->StrError(nullptr, PAM_SUCCESS), "Success");
    const pam_conv conversation{nullptr, nullptr};
    pam_handle_t* handle = nullptr;
    ASSERT_EQ(pam->Start("saver-test-no-such-service", "nobody", &conversation, &handle),
              PAM_SUCCESS);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(pam->SetItem(handle, PAM_TTY, "/dev/pts/7"), PAM_SUCCESS);
    EXPECT_EQ(pam->End(handle, PAM_SUCCESS), PAM_SUCCESS);
    EXPECT_NE(pam->Authenticate, nullptr);
    EXPECT_NE(pam->AccountManagement, nullptr);
}

TEST(PamLibraryTest, ALibraryThatCannotBeLoadedIsTold) {
    std::string error;
    EXPECT_FALSE(TPamLibrary::Load("libsaver-no-such-pam.so.0", error).has_value());
    EXPECT_EQ(error.rfind("cannot load PAM: ", 0), 0U) << error;
    EXPECT_NE(error.find("libsaver-no-such-pam.so.0"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

}  // namespace
