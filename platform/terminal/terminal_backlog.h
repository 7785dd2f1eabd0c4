// Whether the terminal has taken what was sent, and whether what it has not taken may be
// thrown away: a slow line falls behind the frames, and each frame waiting there is out of
// date when the next comes.
#pragma once

#include <cstddef>
#include <cstdint>

class TTerminalBacklog {
  public:
    // A terminal that has not taken what was sent is retried this often, so that the cells of
    // the frames left out follow as soon as it takes more.
    static constexpr int64_t retryMs = 50;

    // outFd: where the frames go.
    explicit TTerminalBacklog(int outFd);

    // The setup, bytes long, was sent at nowMs; it is never discarded, as it is not sent again.
    void SetupSent(std::size_t bytes, int64_t nowMs);
    // A frame of bytes was sent.
    void FrameSent(std::size_t bytes) {
        lastFrameBytes_ = bytes;
        sentSinceRoom_ += bytes;
    }
    // The terminal has not yet taken what was sent before, at nowMs: more than about a frame
    // queued where the line reports its queue, no room at all where it does not (a
    // pseudo-terminal reports none). One question to the system, asked once what was sent
    // since the terminal last had room could have filled it, or a second after the last
    // question (another writer may have filled it); until then it is not behind, so that the
    // small frames of the screensaver cost no system call but their write and the sleep.
    bool Behind(int64_t nowMs);
    // Whether what the terminal has not taken yet may be thrown away at nowMs: never the
    // setup.
    bool MayDiscard(int64_t nowMs) const { return nowMs >= mayDiscardFromMs_; }

  private:
    int outFd_;
    bool pseudoTerminal_;  // which reports no queue
    std::size_t lastFrameBytes_ = 0;
    std::size_t sentSinceRoom_ = 0;  // bytes sent since the terminal last said it had room
    int64_t askedMs_ = 0;            // when it was last asked
    bool behind_ = false;            // the last answer
    int64_t mayDiscardFromMs_ = 0;   // when even a slow line has taken the setup
};
