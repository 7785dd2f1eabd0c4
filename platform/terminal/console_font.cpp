#include "platform/terminal/console_font.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/cp437.h"

TConsoleFont::TConsoleFont(std::vector<char32_t> mapped) : mapped_(std::move(mapped)) {
    std::sort(mapped_.begin(), mapped_.end());
    mapped_.erase(std::unique(mapped_.begin(), mapped_.end()), mapped_.end());
}

bool TConsoleFont::Shows(char32_t cp) const {
    return cp < 0x80 || std::binary_search(mapped_.begin(), mapped_.end(), cp);
}

const std::vector<TStandIns>& StandIns() {
    // clang-format off
    static const std::vector<TStandIns> table = {
        // Half blocks: the whole block in the same colour. A button's shadow then looks as a
        // blank in the shadow's colour would, a cell deep rather than half a cell (the VGA
        // draws the full block across the ninth column too, so a row of them has no gaps).
        {U'▀', {U'█'}}, {U'▄', {U'█'}}, {U'▌', {U'█'}}, {U'▐', {U'█'}},
        // Blocks and shades: the nearest in darkness.
        {U'█', {U'▓', U'■'}},
        {U'▓', {U'▒', U'█'}},
        {U'▒', {U'▓', U'░'}},
        {U'░', {U'▒', U'▓'}},
        {U'■', {U'▪', U'█'}},
        // Dots.
        {U'·', {U'∙', U'•'}}, {U'∙', {U'·', U'•'}}, {U'•', {U'∙', U'·'}},
        // Triangles and arrows.
        {U'►', {U'▶', U'→'}}, {U'◄', {U'◀', U'←'}},
        {U'▲', {U'↑'}}, {U'▼', {U'↓'}},
        {U'√', {U'✓'}},
        // Double and mixed lines: the single line of the same shape.
        {U'═', {U'─'}}, {U'║', {U'│'}},
        {U'╔', {U'┌'}}, {U'╒', {U'┌'}}, {U'╓', {U'┌'}},
        {U'╗', {U'┐'}}, {U'╕', {U'┐'}}, {U'╖', {U'┐'}},
        {U'╚', {U'└'}}, {U'╘', {U'└'}}, {U'╙', {U'└'}},
        {U'╝', {U'┘'}}, {U'╛', {U'┘'}}, {U'╜', {U'┘'}},
        {U'╠', {U'├'}}, {U'╞', {U'├'}}, {U'╟', {U'├'}},
        {U'╣', {U'┤'}}, {U'╡', {U'┤'}}, {U'╢', {U'┤'}},
        {U'╦', {U'┬'}}, {U'╤', {U'┬'}}, {U'╥', {U'┬'}},
        {U'╩', {U'┴'}}, {U'╧', {U'┴'}}, {U'╨', {U'┴'}},
        {U'╬', {U'┼'}}, {U'╪', {U'┼'}}, {U'╫', {U'┼'}},
    };
    // clang-format on
    return table;
}

char32_t TConsoleFont::Shown(uint8_t ch) const {
    const char32_t cp = Cp437ToUnicode(ch);
    if (Shows(cp)) return cp;
    const auto& table = StandIns();
    const auto entry = std::find_if(table.begin(), table.end(),
                                    [cp](const TStandIns& e) { return e.Wanted == cp; });
    if (entry != table.end()) {
        for (const char32_t instead : entry->Instead) {
            if (instead != 0 && Shows(instead)) return instead;
        }
    }
    return static_cast<unsigned char>(Cp437ToAscii(ch));
}

std::optional<TConsoleFont> ReadConsoleFont(int fd) {
    // The kernel says how many entries the map has when the room given is too small; the
    // font may change between two calls, so a few tries.
    std::vector<unipair> pairs;
    for (int tries = 0; tries < 4; ++tries) {
        unimapdesc map{};
        map.entry_ct = static_cast<unsigned short>(pairs.size());
        map.entries = pairs.empty() ? nullptr : pairs.data();
        if (ioctl(fd, GIO_UNIMAP, &map) == 0) {
            std::vector<char32_t> mapped;
            mapped.reserve(map.entry_ct);
            for (std::size_t i = 0; i < map.entry_ct && i < pairs.size(); ++i) {
                mapped.push_back(pairs[i].unicode);
            }
            return TConsoleFont(std::move(mapped));
        }
        if (errno != ENOMEM || map.entry_ct <= pairs.size()) return std::nullopt;
        pairs.resize(map.entry_ct);
    }
    return std::nullopt;
}
