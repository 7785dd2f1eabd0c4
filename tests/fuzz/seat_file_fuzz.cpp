// The reading of logind's state file of a seat, fed any text: it never fails, and a user id
// it gives is one that a line of the text names, whole, after ACTIVE_UID=, with no other such
// line naming another.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console_user.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<uid_t> uid = ActiveUidOfSeat(text);
    if (!uid) return 0;
    const std::string line = "ACTIVE_UID=" + std::to_string(*uid);
    bool named = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view row = text.substr(start, end - start);
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (row.starts_with("ACTIVE_UID=")) {
            // Every such line names the same user, with no leading zeros to hide another.
            FUZZ_CHECK(row == line);
            named = true;
        }
        start = end + 1;
    }
    FUZZ_CHECK(named);
    FUZZ_CHECK(*uid != static_cast<uid_t>(-1));
    return 0;
}
