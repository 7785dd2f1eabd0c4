// The writer's frames played on a model of an xterm, for many random changes of screens of
// several sizes: after each frame the model must show what the screen holds, each cell's
// character and the colours that show in it. Whatever way a cell was sent (one by one, in a
// run, erased, cleared, in pieces), what the terminal ends up showing is the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/attributes.h"
#include "platform/core/cp437.h"
#include "platform/core/screen.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_info.h"
#include "tests/support/readable_bytes.h"

namespace {

// What an xterm does with the sequences a frame is made of, and nothing else: anything else
// fails the test. Auto margins with the late wrap, and erases in the current background.
class TXtermModel {
  public:
    struct TCell {
        char32_t Char = ' ';
        int Fore = 39, Back = 49;  // SGR colours; 39 and 49 the terminal's own
    };

    TXtermModel(int width, int height)
        : width_(width),
          height_(height),
          cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

    const TCell& At(int x, int y) const { return cells_[Index(x, y)]; }

    // Plays bytes; false, with what went wrong in error, where the model cannot.
    bool Play(const std::string& bytes, std::string& error) {
        for (std::size_t i = 0; i < bytes.size();) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == 0x1b) {
                if (!Escape(bytes, i, error)) return false;
            } else if (byte == '\r') {
                x_ = 0;
                ++i;
            } else if (byte == '\n') {
                if (!Move(x_ == width_ ? width_ - 1 : x_, y_ + 1, error)) return false;
                ++i;
            } else if (byte == '\b') {
                if (!Move(std::min(x_, width_ - 1) - 1, y_, error)) return false;
                ++i;
            } else if (byte == 0x18) {
                ++i;  // cancels a sequence the terminal may be in the middle of
            } else if (byte < 0x20 || byte == 0x7f) {
                error = "a control character " + std::to_string(byte);
                return false;
            } else if (!Print(bytes, i, error)) {
                return false;
            }
        }
        return true;
    }

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    bool Move(int x, int y, std::string& error) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            error = "a move off the screen, to " + std::to_string(x) + "," + std::to_string(y);
            return false;
        }
        x_ = x;
        y_ = y;
        return true;
    }

    void Erase(int y, int from, int to) {
        for (int x = from; x < to; ++x) cells_[Index(x, y)] = TCell{' ', fore_, back_};
    }

    bool Print(const std::string& bytes, std::size_t& i, std::string& error) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + static_cast<std::size_t>(length) > bytes.size()) {
            error = "a character cut short";
            return false;
        }
        char32_t cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) {
            cp = cp << 6 |
                 (static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        i += static_cast<std::size_t>(length);
        if (x_ == width_) {
            // The late wrap: the character goes to the next line, which must not scroll.
            if (y_ + 1 >= height_) {
                error = "a character past the bottom-right cell, which scrolls";
                return false;
            }
            x_ = 0;
            ++y_;
        }
        cells_[Index(x_, y_)] = TCell{cp, fore_, back_};
        ++x_;
        return true;
    }

    bool Escape(const std::string& bytes, std::size_t& i, std::string& error) {
        if (i + 1 >= bytes.size()) {
            error = "an escape cut short";
            return false;
        }
        if (bytes[i + 1] == '(') {  // a character set designated: ASCII, which it is
            i += 3;
            return true;
        }
        if (bytes[i + 1] != '[') {
            error = "an escape of another kind";
            return false;
        }
        std::size_t j = i + 2;
        const bool privateMode = j < bytes.size() && bytes[j] == '?';
        if (privateMode) ++j;
        std::vector<int> params{0};
        bool given = false;
        for (; j < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[j])) != 0 || bytes[j] == ';');
             ++j) {
            if (bytes[j] == ';') {
                params.push_back(0);
            } else {
                params.back() = params.back() * 10 + (bytes[j] - '0');
                given = true;
            }
        }
        if (j >= bytes.size()) {
            error = "a control sequence cut short";
            return false;
        }
        const char final = bytes[j];
        i = j + 1;
        if (privateMode) return final == 'h' || final == 'l';  // the cursor shown or hidden
        const int n = std::max(params[0], 1);
        const int x = std::min(x_, width_ - 1);
        switch (final) {
            case 'H':
                return Move(params.size() > 1 ? std::max(params[1], 1) - 1 : 0, n - 1, error);
            case 'A':
                return Move(x, y_ - n, error);
            case 'B':
                return Move(x, y_ + n, error);
            case 'C':
                return Move(x + n, y_, error);
            case 'D':
                return Move(x - n, y_, error);
            case 'J':
                if (params[0] != 2) break;
                for (int y = 0; y < height_; ++y) Erase(y, 0, width_);
                return true;
            case 'K':
                if (given && params[0] != 0) break;
                Erase(y_, x, width_);
                return true;
            case 'X':
                Erase(y_, x, std::min(x + n, width_));
                return true;
            case 'm':
                for (const int p : params) Style(p);
                return true;
            default:
                break;
        }
        error = std::string("an unknown control sequence ending in ") + final;
        return false;
    }

    void Style(int p) {
        if (p == 0) {
            fore_ = 39;
            back_ = 49;
        } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
            fore_ = p;
        } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
            back_ = p;
        }
    }

    int width_, height_;
    std::vector<TCell> cells_;
    int x_ = 0, y_ = 0;
    int fore_ = 39, back_ = 49;
};

// The colours an attribute shows in on a terminal of 16 colours or more, as SGR numbers.
constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
int ForeSgr(uint8_t attr) {
    const int fore = ForeOf(attr);
    return (fore < 8 ? 30 : 90) + ansiOfPc[fore & 7];
}
int BackSgr(uint8_t attr) {
    return (BlinkOf(attr) ? 100 : 40) + ansiOfPc[BackOf(attr)];
}

char32_t Shown(uint8_t ch) {
    const char32_t cp = Cp437ToUnicode(ch);
    return cp < 0x20 || cp == 0x7F ? U' ' : cp;
}

// Where the model and the screen differ, as text; empty where they do not.
std::string Difference(const TScreen& screen, const TXtermModel& model) {
    for (int y = 0; y < screen.Height(); ++y) {
        for (int x = 0; x < screen.Width(); ++x) {
            const TScreenCell cell = screen.At(x, y);
            const TXtermModel::TCell& shown = model.At(x, y);
            const bool blank = Shown(cell.Char) == U' ';
            if (shown.Char != Shown(cell.Char) || shown.Back != BackSgr(cell.Attr) ||
                (!blank && shown.Fore != ForeSgr(cell.Attr))) {
                return "cell " + std::to_string(x) + "," + std::to_string(y) + ": shows U+" +
                       std::to_string(static_cast<uint32_t>(shown.Char)) + " in " +
                       std::to_string(shown.Fore) + "/" + std::to_string(shown.Back) +
                       ", should show character " + std::to_string(cell.Char) + " in attribute " +
                       std::to_string(cell.Attr);
            }
        }
    }
    return {};
}

// Random changes as programs make them: runs in one attribute, blanks, single cells, and now
// and then the whole screen at once.
class TChanges {
  public:
    explicit TChanges(uint32_t seed) : random_(seed) {}

    void Apply(TScreen& screen) {
        const int w = screen.Width(), h = screen.Height();
        const int kind = Below(10);
        if (kind == 0) {
            // The whole screen: a new picture, mostly of one cell.
            const TScreenCell fill = Cell();
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) screen.Set(x, y, Below(8) == 0 ? Cell() : fill);
            }
            return;
        }
        for (int n = Below(6); n >= 0; --n) {
            const int y = Below(h), x = Below(w);
            const int length = 1 + Below(kind < 5 ? w - x : std::min(3, w - x));
            const TScreenCell run = Cell();
            std::vector<TScreenCell> cells(static_cast<std::size_t>(length), run);
            // Some runs change character or attribute on the way.
            if (Below(3) == 0) cells[static_cast<std::size_t>(Below(length))] = Cell();
            screen.Put(x, y, cells.data(), length);
        }
    }

  private:
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    TScreenCell Cell() {
        // Blanks, letters, the desktop's shade, the saver's dot, a line, a control character.
        static constexpr uint8_t chars[] = {' ', ' ', 'a', 'Z', 0xB0, 0xFA, 0xC4, 0x01};
        static constexpr uint8_t attrs[] = {0x07, 0x70, 0x71, 0x17, 0x0C, 0x1E, 0x9F, 0x00};
        return {chars[Below(sizeof chars)], attrs[Below(sizeof attrs)]};
    }

    std::mt19937 random_;
};

TEST(ScreenWriterModelTest, AnXtermShowsTheScreenAfterEachFrame) {
    TTerminalInfo xterm = TTerminalInfo::BuiltIn("xterm-256color");
    xterm.CursorShape = false;
    TTerminalInfo noErase = xterm;
    noErase.Clear.clear();
    noErase.EraseLine.clear();
    noErase.EraseChars.clear();
    struct TCase {
        const char* Name;
        int Width, Height;
        TTerminalInfo Info;
        bool Pieces;
    } cases[] = {
        {"a small screen", 12, 4, xterm, false},
        {"one cell", 1, 1, xterm, false},
        {"one row", 40, 1, xterm, false},
        {"one column", 1, 9, xterm, false},
        {"the usual screen", 80, 25, xterm, false},
        {"a wide screen, in pieces", 400, 12, xterm, true},
        {"a terminal without erases", 30, 6, noErase, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreen screen(c.Width, c.Height);
        TScreenWriter writer(c.Info, true, smCO80, c.Width, c.Height);
        TXtermModel model(c.Width, c.Height);
        TChanges changes(static_cast<uint32_t>(c.Width * 1000 + c.Height));
        std::string sent;
        const TScreenWriter::TSink sink = [&sent](std::string& piece) { sent += piece; };
        for (int frame = 0; frame < 600; ++frame) {
            if (frame > 0) changes.Apply(screen);
            if (frame % 97 == 50) writer.Invalidate();
            std::string out;
            sent.clear();
            writer.Frame(screen, out, c.Pieces ? sink : TScreenWriter::TSink{});
            sent += out;
            std::string error;
            ASSERT_TRUE(model.Play(sent, error))
                << "frame " << frame << ": " << error << " in " << Readable(sent);
            const std::string difference = Difference(screen, model);
            ASSERT_TRUE(difference.empty()) << "frame " << frame << ": " << difference;
        }
    }
}

}  // namespace
