/*
 * Turns character codes and attribute bytes into what a terminal needs to show them. The
 * constructor works out all 256 glyphs and 256 styles once, from the terminal's capabilities, the
 * video mode and the optional font, and derives from them which codes are plain blanks and which
 * attributes can be erased. AppendStyleChange then works on two such styles and appends only the
 * output that leads from one to the other.
 */
#include "platform/terminal/cell_encoding.h"

#include "platform/core/attributes.h"
#include "platform/core/cp437.h"
#include "platform/terminal/terminal_output.h"

namespace {

// PC colour order (blue 1, red 4) to ANSI order (red 1, blue 4).
constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// How light a PC colour looks, for telling light-on-dark from dark-on-light without colours.
int Lightness(int colour) {
    // Green weighs 6, red 3 and blue 1, so the eight colours get distinct ranks from 0 to 10: cyan
    // (3) gives 7, magenta (5) gives 4. The bright bit is not counted.
    return ((colour & 1) != 0 ? 1 : 0) + ((colour & 2) != 0 ? 6 : 0) + ((colour & 4) != 0 ? 3 : 0);
}

}  // namespace

TCellEncoding::TCellEncoding(const TTerminalInfo& info, bool utf8, int videoMode,
                             const TConsoleFont* font) {
    // This map must be filled before the loop below, because GlyphOf reads it. The text holds
    // pairs, a VT100 code and then the terminal's own byte for it; an odd last character is
    // ignored.
    if (!info.EnterAcs.empty()) {
        const std::string& pairs = info.AcsChars;
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            const auto vt = static_cast<uint8_t>(pairs[i]);
            if (vt < acsMap_.size()) acsMap_[vt] = pairs[i + 1];
        }
    }
    for (int i = 0; i < 256; ++i) {
        const auto ch = static_cast<uint8_t>(i);
        glyphs_[ch] = GlyphOf(ch, utf8, font);
        styles_[ch] = StyleOf(ch, videoMode, info.Colors);
        blank_[ch] = !glyphs_[ch].Acs && glyphs_[ch].Length == 1 && glyphs_[ch].Bytes[0] == ' ';
    }
    for (int i = 0; i < 256; ++i) {
        const TCellStyle& style = styles_[static_cast<std::size_t>(i)];
        // Erasing leaves no underline or reverse, and leaves the style's background only where the
        // terminal erases in the current colour or the style sets none.
        erasable_[static_cast<std::size_t>(i)] =
            !style.Underline && !style.Reverse && (info.BackColorErase || style.Back < 0);
    }
}

TCellStyle TCellEncoding::StyleOf(uint8_t attr, int videoMode, int colors) const {
    TCellStyle style;
    const int fore = ForeOf(attr);
    const int back = BackOf(attr);
    if (videoMode == smCO80 && colors >= 16) {
        // Bit 7 is a bright background, which terminals can show, rather than blinking.
        style.Fore = (fore < 8 ? 30 : 90) + ansiOfPc[fore & 7];
        // The index is not masked, so BackOf must stay within 0 to 7. Foreground 12 gives 91;
        // background 1 gives 44, or 104 with bit 7 set.
        style.Back = (BlinkOf(attr) ? 100 : 40) + ansiOfPc[back];
    } else if (videoMode == smCO80 && colors >= 8) {
        style.Fore = 30 + ansiOfPc[fore & 7];
        style.Back = 40 + ansiOfPc[back];
        style.Bold = fore >= 8;
    } else {
        // As a monochrome adapter shows them: dark on light is reverse, blue on black
        // underlined, the bright foregrounds bold.
        style.Reverse = back != 0 && Lightness(back) > Lightness(fore & 7);
        style.Underline = back == 0 && (fore & 7) == 1;
        style.Bold = fore >= 8;
    }
    return style;
}

TCellGlyph TCellEncoding::GlyphOf(uint8_t ch, bool utf8, const TConsoleFont* font) const {
    TCellGlyph glyph;
    if (utf8) {
        char32_t cp = font != nullptr ? font->Shown(ch) : Cp437ToUnicode(ch);
        // A control code sent as a glyph would act on the terminal instead of filling a cell.
        if (cp < 0x20 || cp == 0x7F) cp = ' ';
        glyph.Length = static_cast<uint8_t>(EncodeUtf8(cp, glyph.Bytes.data()));
        return glyph;
    }
    glyph.Length = 1;
    if (ch >= 0x20 && ch < 0x7F) {
        glyph.Bytes[0] = static_cast<char>(ch);
        return glyph;
    }
    const char vt = Cp437ToAcs(ch);
    if (vt != 0 && static_cast<uint8_t>(vt) < acsMap_.size() &&
        acsMap_[static_cast<uint8_t>(vt)] != 0) {
        glyph.Bytes[0] = acsMap_[static_cast<uint8_t>(vt)];
        glyph.Acs = true;
        return glyph;
    }
    const char ascii = Cp437ToAscii(ch);
    glyph.Bytes[0] = ascii >= 0x20 && ascii < 0x7F ? ascii : ' ';
    return glyph;
}

// A null from means the terminal's state is unknown, so everything is set anew after a reset.
void AppendStyleChange(const TTerminalInfo& info, const TCellStyle* from, const TCellStyle& to,
                       std::string& out) {
    const TCellStyle was = from != nullptr ? *from : TCellStyle{};
    const bool dropsFlag =
        (was.Bold && !to.Bold) || (was.Underline && !to.Underline) || (was.Reverse && !to.Reverse);
    // A flag is dropped only by a full reset, which also loses the colours: from bold 31 on 40 to
    // the same without bold, the parameters are 0;31;40.
    const bool fresh = from == nullptr || dropsFlag;
    const bool bold = to.Bold && (fresh || !was.Bold);
    const bool underline = to.Underline && (fresh || !was.Underline);
    const bool reverse = to.Reverse && (fresh || !was.Reverse);
    const bool fore = to.Fore >= 0 && (fresh || to.Fore != was.Fore);
    const bool back = to.Back >= 0 && (fresh || to.Back != was.Back);
    if (info.Ansi) {
        std::string params;
        auto add = [&params](int n) {
            if (!params.empty()) params += ';';
            params += std::to_string(n);
        };
        if (fresh) add(0);
        if (bold) add(1);
        if (underline) add(4);
        if (reverse) add(7);
        if (fore) add(to.Fore);
        if (back) add(to.Back);
        AppendAttributes(out, params);
    } else {
        // Each in the terminal's own words; the colours by their number, which the SGR
        // parameter gives: 30 to 37 and 90 to 97, 40 to 47 and 100 to 107.
        if (fresh) out += info.AttributesOff;
        if (bold) out += info.Bold;
        if (underline) out += info.Underline;
        if (reverse) out += info.Reverse;
        // Bright colours follow the first eight: 34 gives 4, 94 and 104 both give 12.
        auto number = [](int sgr) { return sgr >= 90 ? sgr % 10 + 8 : sgr % 10; };
        if (fore) out += WithParameters(info.Foreground, number(to.Fore));
        if (back) out += WithParameters(info.Background, number(to.Back));
    }
}
