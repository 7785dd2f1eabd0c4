/*
 * Works out whose password is asked for at the console, in two stages. ReadConsoleUserFacts
 * gathers user ids from the system, leaving a fact empty when its source fails a check, and
 * ChooseConsoleUser turns those facts into a name through a lookup its caller passes in. UserName
 * has the signature that lookup needs. Failures are not reported as errors: an empty optional
 * moves the choice on to the next candidate.
 */
#include "console/console_user.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace {

// A seat's state file is a few lines; anything larger is not one.
constexpr std::size_t maxStateBytes = std::size_t{16} * 1024;

// Ten digits are as many as the largest 32-bit id has. "0" and "1000" pass; "", "007", "+5" and
// "12 " do not.
std::optional<uid_t> ReadUid(std::string_view text) {
    // As logind writes them: no leading zero, which would let two spellings name one user.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    unsigned long value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(ch - '0');
    }
    // (uid_t) -1 is no user, but the "none" of calls that take one.
    if (value >= std::numeric_limits<uid_t>::max()) return std::nullopt;
    return static_cast<uid_t>(value);
}

std::optional<std::string> ReadStateFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    std::optional<std::string> text;
    // The checks use the open descriptor, not the path, so the file examined is the very one read
    // below, even if the path is replaced meanwhile.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == 0 &&
        (status.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
        static_cast<std::size_t>(status.st_size) <= maxStateBytes) {
        // The one byte above the limit shows whether the file grew after fstat: a length of 16385
        // means too large, and text stays empty instead of holding a cut-off file.
        std::string read(maxStateBytes + 1, '\0');
        std::size_t length = 0;
        for (;;) {
            const ssize_t n = ::read(fd, read.data() + length, read.size() - length);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            length += static_cast<std::size_t>(n);
            if (length == read.size()) break;
        }
        if (length <= maxStateBytes) {
            read.resize(length);
            text = std::move(read);
        }
    }
    close(fd);
    return text;
}

}  // namespace

std::optional<uid_t> ActiveUidOfSeat(std::string_view seatFile) {
    constexpr std::string_view key = "ACTIVE_UID=";
    std::optional<uid_t> found;
    while (!seatFile.empty()) {
        const std::size_t end = seatFile.find('\n');
        std::string_view line = seatFile.substr(0, end);
        // Without a final newline, end is npos: the line is then all that remains, and the emptied
        // view ends the loop.
        seatFile = end == std::string_view::npos ? std::string_view{} : seatFile.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.starts_with(key)) continue;
        // Two lines that disagree name no one for sure.
        const std::optional<uid_t> uid = ReadUid(line.substr(key.size()));
        // One malformed value rejects the whole text, even after a good line. 1000 twice gives
        // 1000; 1000 and then 1001 gives none.
        if (!uid || (found && *found != *uid)) return std::nullopt;
        found = uid;
    }
    return found;
}

std::optional<TConsoleUser> ChooseConsoleUser(
    const TConsoleUserFacts& facts,
    const std::function<std::optional<std::string>(uid_t)>& nameOf) {
    // A missing id, an unknown id and an empty name all come back as none, so the caller simply
    // tries the next candidate.
    auto named = [&](std::optional<uid_t> uid, TConsoleUser::TFrom from) {
        std::optional<TConsoleUser> user;
        if (!uid) return user;
        if (std::optional<std::string> name = nameOf(*uid); name && !name->empty()) {
            user = TConsoleUser{std::move(*name), from};
        }
        return user;
    };
    if (auto user = named(facts.SessionUid, TConsoleUser::TFrom::Session)) return user;
    // A console nobody logged in on stays root's, which is no sign of who is there.
    if (facts.ConsoleOwner && *facts.ConsoleOwner != 0) {
        if (auto user = named(facts.ConsoleOwner, TConsoleUser::TFrom::ConsoleOwner)) return user;
    }
    // Root goes through nameOf too, so the result is still none when that does not know id 0.
    return named(uid_t{0}, TConsoleUser::TFrom::Root);
}

TConsoleUserFacts ReadConsoleUserFacts(const std::string& seatFile,
                                       const std::string& consoleDevice) {
    TConsoleUserFacts facts;
    if (const std::optional<std::string> text = ReadStateFile(seatFile)) {
        facts.SessionUid = ActiveUidOfSeat(*text);
    }
    struct stat status {};
    if (stat(consoleDevice.c_str(), &status) == 0 && S_ISCHR(status.st_mode)) {
        facts.ConsoleOwner = status.st_uid;
    }
    return facts;
}

std::optional<std::string> UserName(uid_t uid) {
    const passwd* entry = getpwuid(uid);
    if (entry == nullptr || entry->pw_name == nullptr) return std::nullopt;
    // Copied because getpwuid's entry lies in static storage that a later call may overwrite.
    return std::string(entry->pw_name);
}

std::string DescribeConsoleUser(const TConsoleUser& user) {
    switch (user.From) {
        case TConsoleUser::TFrom::Session:
            return "the password of " + user.Name + ", whose session was active on the seat";
        case TConsoleUser::TFrom::ConsoleOwner:
            return "the password of " + user.Name + ", who owns the console that was in front";
        case TConsoleUser::TFrom::Root:
            break;
    }
    return "the password of " + user.Name + " (no one else was found at the console)";
}
