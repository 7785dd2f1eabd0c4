#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets from readable lists: real byte sequences of
xterm, tmux, the Linux console and rxvt for the decoder, the dialog's texts for the number
reading, and short sessions for the application. Run it after changing a list; the files it
writes are committed. Each file is encoded as its target reads its bytes (see the targets)."""
import hashlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ESC = b"\x1b"

# name: the bytes a terminal sends.
SEQUENCES = {
    # xterm, normal and application cursor keys, function keys, modifiers.
    "xterm_arrows": b"\x1b[A\x1b[B\x1b[C\x1b[D",
    "xterm_ss3_arrows": b"\x1bOA\x1bOB\x1bOC\x1bOD",
    "xterm_home_end": b"\x1b[H\x1b[F\x1bOH\x1bOF",
    "xterm_editing": b"\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
    "xterm_f1_f4": b"\x1bOP\x1bOQ\x1bOR\x1bOS",
    "xterm_f5_f12": b"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
    "xterm_modifiers": b"\x1b[1;5A\x1b[1;2P\x1b[15;3~\x1b[1;3D\x1b[1;8H\x1b[3;5~",
    "xterm_shift_tab": b"\x1b[Z",
    # tmux and screen: Home and End as 1 and 4.
    "tmux_home_end": b"\x1b[1~\x1b[4~",
    "tmux_keys": b"\x1bOA\x1b[5~\x1bOP\x1b[1;5C",
    # The Linux console.
    "linux_f1_f5": b"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
    "linux_keys": b"\x1b[1~\x1b[4~\x1b[2~\x1b[3~\x1b[17~",
    # rxvt.
    "rxvt_home_end": b"\x1b[7~\x1b[8~",
    "rxvt_f1_f4": b"\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
    "rxvt_shifted": b"\x1b[a\x1b[b\x1b[c\x1b[d\x1b[7$\x1b[25~\x1b[11^\x1b[3@",
    "rxvt_ctrl_arrows": b"\x1bOa\x1bOb\x1bOc\x1bOd",
    # Alt as an ESC prefix, and a lone ESC.
    "alt_letters": b"\x1bx\x1bf\x1bX\x1b1",
    "alt_utf8": b"\x1b\xc3\xa9",
    "lone_esc": b"\x1b",
    "esc_esc": b"\x1b\x1b",
    # Text and control characters.
    "ascii": b"Hello, world 123",
    "utf8_text": "héllo ß ─ €".encode(),
    "latin1_text": b"h\xe9llo",
    "controls": b"\x01\x08\t\r\n\x1a\x7f\x1c",
    # Mouse: SGR presses, releases, motion, wheel, far cells; the older X10 form.
    "sgr_click": b"\x1b[<0;10;5M\x1b[<0;10;5m",
    "sgr_right_middle": b"\x1b[<2;1;1M\x1b[<2;1;1m\x1b[<1;40;12M\x1b[<1;40;12m",
    "sgr_motion": b"\x1b[<35;20;7M\x1b[<35;21;7M\x1b[<32;22;8M",
    "sgr_wheel": b"\x1b[<64;5;5M\x1b[<65;5;5M",
    "sgr_far": b"\x1b[<0;300;100M\x1b[<0;300;100m",
    "sgr_modifiers": b"\x1b[<4;3;3M\x1b[<8;3;3M\x1b[<16;3;3M",
    "x10_click": b"\x1b[M \x2a\x25\x1b[M#\x2a\x25",
    "x10_motion": b"\x1b[MC\x30\x30\x1b[M`!!",
    "double_click": b"\x1b[<0;7;7M\x1b[<0;7;7m\x1b[<0;7;7M\x1b[<0;7;7m",
    # Bracketed paste.
    "paste": b"\x1b[200~pasted\r\nlines\n\x1b[201~",
    "paste_utf8": "\x1b[200~müde 30\x1b[201~".encode(),
    "paste_with_escapes": b"\x1b[200~a\x1b[Ab\x1b[201~",
    # Broken and unknown sequences.
    "unknown_csi": b"\x1b[99z\x1b[?1;2c\x1b[>0;276;0c",
    "broken_csi": b"\x1b[12\x01x",
    "broken_utf8": b"\xc3(\xe2\x82\xf0\x9f",
    # The terminal's own strings, ended by ST or BEL, and a sequence too long to be a key.
    "osc_colour_reply": b"\x1b]11;rgb:1e1e/1e1e/2e2e\x1b\\q",
    "osc_bel": b"\x1b]10;rgb:ffff/ffff/ffff\x07q",
    "dcs_reply": b"\x1bP1$r0;1m\x1b\\q",
    "apc_reply": b"\x1b_Gi=31;OK\x1b\\q",
    "pm_and_sos": b"\x1b^note\x1b\\\x1bXnote\x1b\\q",
    "long_csi": b"\x1b[" + b"1" * 600 + b"1;1Hq",
}

# Input that waits for a long silence: a paste and a string whose ends never come.
SILENCES = {
    "open_paste": [(b"\x1b[200~hello", 0), (b"\x1bx", 1020)],
    "open_osc": [(b"\x1b]11;rgb:", 0), (b"q", 1020)],
}

# The same bytes, cut into pieces with pauses between them (milliseconds): 0, shorter than
# the ESC timeout, the timeout, longer.
CUTS = {
    "whole": None,
    "bytes": 0,
    "bytes_slow": 20,
    "bytes_timeout": 50,
}


def Piece(data, pause):
    """One piece of the decoder target's input: a head byte with the length and the pause."""
    assert len(data) < 64
    if pause == 0:
        return bytes([len(data)]) + data
    if pause < 50:
        return bytes([0x40 | len(data), pause - 1]) + data  # pause from 1 to 49
    if pause == 50:
        return bytes([0x80 | len(data)]) + data
    return bytes([0xC0 | len(data), pause // 4]) + data


def Decoder():
    out = {}
    for name, seq in SEQUENCES.items():
        for cut, pause in CUTS.items():
            if cut != "whole" and len(seq) == 1:
                continue
            flags = b"\x00" if name == "latin1_text" else b"\x01"
            if pause is None:
                body = b"".join(Piece(seq[i:i + 63], 0) for i in range(0, len(seq), 63))
            else:
                body = b"".join(Piece(seq[i:i + 1], pause if i else 0) for i in range(len(seq)))
            out[f"{name}.{cut}"] = flags + body
    for name, pieces in SILENCES.items():
        out[name] = b"\x01" + b"".join(Piece(data, pause) for data, pause in pieces)
    return out


# The dialog's texts, from the readings that must succeed and those that must not.
TEXTS = ["10", "900", "0030", "+30", " 30", "$1E", "$1e", "-$1E", "9", "901", "1000", "-5", "",
         "abc", "30 ", "1e2", "3 0", "$", "+", "-", "   ", "2147483647", "-2147483648",
         "2147483648", "$7FFFFFFF", "$80000000", "00000000030", "99999999999999999999"]


def Number(text, keys=b""):
    # number (4 bytes), width, the seconds shown (2 bytes), the text's length, the text, keys.
    data = text.encode()
    return b"\x2a\x00\x00\x00\x05\x05\x00" + bytes([len(data)]) + data + keys


def Numbers():
    out = {f"text_{i:02}": Number(t) for i, t in enumerate(TEXTS)}
    # Editing: Home, Del, type "4"; End, Back twice; typing past ten characters.
    out["edit_home_del"] = Number("930", b"\x82\x85\x004")
    out["edit_end_back"] = Number("9000", b"\x83\x84\x84")
    out["edit_overflow"] = Number("", b"".join(b"\x00" + bytes([c]) for c in b"123456789012"))
    return out


# The application target's operations (see app_fuzz.cpp): the first byte picks one.
KEY_INDEX = {"AltF": 0, "AltX": 1, "F10": 2, "Esc": 3, "Enter": 4, "Tab": 5, "Down": 8,
             "Right": 10, "Back": 13, "AltO": 16}


def Key(name):
    return bytes([0, KEY_INDEX[name]])


def Type(text):
    data = text.encode("latin-1")
    return bytes([4, len(data) - 1]) + data


def Mouse(kind, x, y, buttons=1):
    # kind: 0 down, 1 up, 2 move, 3 auto. x and y count from -3, one byte each while the
    # screen is at most 250 columns wide.
    return bytes([5, x + 3, y + 3, kind, buttons, 0])


def Resize(w, h):
    return bytes([8, (w - 1) & 0xFF, (w - 1) >> 8, h - 1])


def Advance(ms):
    return bytes([9, (ms - 1) & 0xFF, (ms - 1) >> 8])


def Jump(seconds, back, times=1):
    return bytes([11, 1 if back else 0, seconds & 0xFF, seconds >> 8, 1, times - 1])


def WideResize(w, h):
    # Any width from 1025 to 65535, at most 8 rows.
    return bytes([240, (w - 1025) & 0xFF, (w - 1025) >> 8, h - 1])


def Wheel(x, y, down=True):
    # x and y one byte each, as for Mouse.
    return bytes([241, x + 3, y + 3, 1 if down else 0])


def LostRelease(x, y, key):
    return bytes([242, x + 3, y + 3, KEY_INDEX[key]])


def Burst(x, y, wheel, count):
    return bytes([243, x + 3, y + 3, 1 if wheel else 0, count - 1])


# The pieces of app_fuzz.cpp's terminal bytes, by their place in its table.
PIECES = ["x", "X", "s", "S", "f", "F", "o", "O", "c", "C", "h", "H", "p", "P", " ", "\r",
          "\n", "\r\n", "\t", "3", "0", "9", "-", "~", "\x1b", "\x1a", "\x0c", "\x03", "я", "€",
          "ø", "\u0301", "\U0001F600", "中", "\x1b[201~", "\x1b[200~"]


def Paste(*texts, bracketed=True):
    # Kind 0: a whole bracketed paste; 3: the bytes unbracketed. No raw bytes, UTF-8.
    kind = 0 if bracketed else 3
    return bytes([244, kind, len(texts) - 1] + [PIECES.index(t) for t in texts] + [0, 1])


def Session(*ops, width=80, height=25):
    # Up to 300 columns as they are; wider screens as 1025 + 16 k, at most 8 rows.
    raw = width - 1 if width <= 300 else 0xF000 | (width - 1025) // 16
    assert width <= 300 or ((width - 1025) % 16 == 0 and height <= 8)
    head = bytes([raw & 0xFF, raw >> 8, height - 1, 0, 1, 12, 0, 0, 0])
    return head + b"".join(ops)


SAVER = bytes([15])
DIALOG = bytes([14])


def Sessions():
    return {
        "menu_exit": Session(Key("AltF"), Key("Enter")),
        "f10_down_esc": Session(Key("F10"), Key("Down"), Key("Esc"), Key("AltX")),
        "dialog_thirty_ok": Session(DIALOG, Key("Tab"), Type("30"), Key("AltO"), Advance(8000)),
        "saver_then_key": Session(SAVER, Advance(3000), Key("Enter"), Advance(1000)),
        "saver_then_mouse": Session(SAVER, Mouse(2, 40, 12, 0), Advance(500)),
        "saver_over_menu": Session(Key("AltF"), SAVER, Key("Down")),
        "resizes": Session(Resize(1, 1), Resize(300, 100), Resize(10, 3), Advance(2000),
                           Resize(80, 25)),
        "resize_in_dialog": Session(DIALOG, Resize(20, 5), Resize(120, 40), Key("Esc")),
        "resize_in_saver": Session(SAVER, Resize(300, 100), Resize(1, 1), Key("Enter")),
        "clock_back_hour": Session(Advance(2000), Jump(3600, True), Advance(5000)),
        "clock_forward_day": Session(Advance(2000), Jump(43200, False, 2), Advance(5000)),
        "click_status_exit": Session(Mouse(0, 3, 24), Mouse(1, 3, 24)),
        "tiny_screen": Session(DIALOG, Key("Enter"), SAVER, Key("Esc"), width=10, height=3),
        "wide_start": Session(Advance(1000), Key("AltF"), Key("Esc"), Key("Esc"), width=1105,
                              height=4),
        "wide_resizes": Session(WideResize(4000, 3), WideResize(65535, 2), Resize(80, 25),
                                DIALOG, WideResize(1100, 8), Key("Esc")),
        "wheel_on_status_exit": Session(Wheel(3, 24), Key("AltX")),
        "wheel_on_file": Session(Wheel(3, 0), Wheel(3, 0, False), Key("AltX")),
        "lost_release_on_status_exit": Session(LostRelease(3, 24, "AltX")),
        "lost_release_on_ok": Session(DIALOG, LostRelease(29, 14, "Esc")),
        "press_burst_on_status": Session(Burst(3, 24, False, 256), Key("AltX")),
        "wheel_burst_on_close_icon": Session(DIALOG, Burst(25, 8, True, 256), Key("Esc")),
        "held_on_the_empty_bar": Session(Mouse(0, 40, 0), Advance(1000), Mouse(1, 40, 0)),
        "paste_in_menu": Session(Key("AltF"), Paste("x", "\r", "s", "X"), Key("Esc"),
                                 Key("Esc")),
        "paste_on_bar": Session(Key("F10"), Paste("f", "\r\n", "F"), Key("Esc")),
        "paste_on_buttons": Session(DIALOG, Key("Tab"), Key("Tab"), Paste("o", " ", "\r"),
                                    Key("Tab"), Paste("c", "C", "\n"), Key("Esc")),
        "paste_in_field": Session(DIALOG, Key("Tab"), Paste("3", "0", "\r", "€", "9"),
                                  Key("AltO")),
        "paste_in_saver": Session(SAVER, Paste("я", "x", "\r"), Advance(1000)),
        "other_scripts_typed": Session(Paste("я", "ø", "中", "\U0001F600", "\u0301",
                                             bracketed=False), SAVER,
                                       Paste("\x1a", bracketed=False), Advance(1000)),
    }


# The lock's target: a header (width and height, video mode, mouse, the user's name, the first
# answer), then operations, each an opcode and its values (a number above 256 takes two bytes).
def LockWord(value):
    return bytes([value & 0xFF, value >> 8])


def LockAnswer(kind, messages, delay_ms):
    data = bytes([kind, len(messages)])
    for text in messages:
        data += LockWord(len(text)) + text
    return data + LockWord(delay_ms)


def LockSession(*ops):
    user = b"alice".ljust(32, b"\0")
    return (LockWord(79) + bytes([24, 0, 1]) + user + LockAnswer(0, [b"Wrong"], 1000) +
            b"".join(ops))


def LockKey(index):
    return bytes([4, index])


def LockText(text, pasted=False):
    # One byte of text with no key code, pasted or typed.
    return b"".join(bytes([0, 0, ch, 2, 1 if pasted else 0]) for ch in text.encode())


def LockAdvance(ms):
    return bytes([9]) + LockWord(ms - 1)


LOCK_ESC, LOCK_ENTER = LockKey(4), bytes([3, 0])


def LockSessions():
    return {
        "wake_type_enter": LockSession(LOCK_ESC, LockText("guess"), LOCK_ENTER,
                                       LockAdvance(2000), LockText("again"), LOCK_ENTER),
        "keys_that_end_others": LockSession(LOCK_ESC, *[LockKey(i) for i in range(18)],
                                            LockText("x"), LOCK_ENTER),
        "paste_past_the_bound": LockSession(LOCK_ESC, bytes([6, 0, ord("k"), 2, 1]),
                                            LockWord(1999), LOCK_ENTER, LockAdvance(1500)),
        "commands_in_the_box": LockSession(LOCK_ESC, bytes([12, 1, 7, 1, 12, 1, 10, 1]),
                                           LockText("k"), LOCK_ENTER),
        "resize_stop_timeout": LockSession(LOCK_ESC, bytes([8]), LockWord(0), bytes([0, 8]),
                                           LockWord(299), bytes([99, 11, 10]), LOCK_ESC,
                                           LockText("k"), LOCK_ENTER),
        "errors_with_messages": LockSession(
            LOCK_ESC, bytes([13]), LockAnswer(1, [b"a\x1b[2J\x07", "\u00e9t\u00e9 \u2603".encode()],
                                              2500), LockText("k"), LOCK_ENTER, LockAdvance(3000)),
    }


def Write(folder, files):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name in os.listdir(path):
        os.remove(os.path.join(path, name))
    for name, data in files.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


def main():
    Write("input_decoder", Decoder())
    Write("number_text", Numbers())
    Write("app", Sessions())
    Write("lock", LockSessions())
    return 0


if __name__ == "__main__":
    sys.exit(main())
