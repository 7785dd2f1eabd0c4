// Whose password opens the lock of every console: the user of the session the login manager
// (systemd-logind) has active on the seat, else the owner of the console that was in front
// (which login gives to whoever logs in there), else root.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct TConsoleUser {
    enum class TFrom { Session, ConsoleOwner, Root };
    std::string Name;
    TFrom From = TFrom::Root;
};

// What the system tells of who is at the console.
struct TConsoleUserFacts {
    // The user of the seat's active session, as logind's state file of the seat names it.
    std::optional<uid_t> SessionUid;
    // The owner of the device of the console that was in front.
    std::optional<uid_t> ConsoleOwner;
};

// The user id of a seat's active session in the text of logind's state file of the seat (its
// line ACTIVE_UID=); none when no such line holds a user id.
std::optional<uid_t> ActiveUidOfSeat(std::string_view seatFile);

// The first of the session's user, the console's owner unless that is root, and root, that
// nameOf knows; none when it knows none of them.
std::optional<TConsoleUser> ChooseConsoleUser(
    const TConsoleUserFacts& facts, const std::function<std::optional<std::string>(uid_t)>& nameOf);

// The facts of this machine: logind's state file of the seat (seatFile) when it is root's
// and no one else may write it, and the owner of consoleDevice.
TConsoleUserFacts ReadConsoleUserFacts(const std::string& seatFile,
                                       const std::string& consoleDevice);

// The name of a user id in the user database.
std::optional<std::string> UserName(uid_t uid);

// A line for the user that says whose password it is and why.
std::string DescribeConsoleUser(const TConsoleUser& user);
