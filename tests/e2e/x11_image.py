# A window's picture as X's xwd dumps it, read into rows of pixels, and written out as a PNG,
# with the standard library alone (ImageMagick's converters would be one more dependency and
# are shadowed on some machines).
import struct
import zlib

_HEADER_FIELDS = 25


class TImage:
    """width x height pixels, each a 0xRRGGBB number; Pixels[y][x]."""

    def __init__(self, width, height, pixels):
        self.Width, self.Height, self.Pixels = width, height, pixels

    def Crop(self, x, y, width, height):
        return TImage(width, height, [row[x:x + width] for row in self.Pixels[y:y + height]])


def Rgb(pixel):
    return (pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF)


def _Shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def ReadXwd(data):
    """The TImage of an xwd dump of a TrueColor window (24 or 32 bits a pixel)."""
    if len(data) < 4 * _HEADER_FIELDS:
        raise ValueError(f"an xwd dump of {len(data)} bytes is no picture")
    fields = struct.unpack(">%dI" % _HEADER_FIELDS, data[:4 * _HEADER_FIELDS])
    (header_size, version, _format, _depth, width, height, _xoffset, byte_order, _unit,
     _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask,
     _bits_per_rgb, _entries, ncolours) = fields[:20]
    if version != 7 or bits_per_pixel not in (24, 32):
        raise ValueError(f"an xwd dump this cannot read: version {version}, "
                         f"{bits_per_pixel} bits a pixel")
    start = header_size + 12 * ncolours
    if len(data) < start + height * bytes_per_line:
        raise ValueError("the xwd dump is cut short")
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    standard = (red_mask, green_mask, blue_mask) == (0xFF0000, 0xFF00, 0xFF)
    shifts = [(_Shift(m), m) for m in (red_mask, green_mask, blue_mask)]
    pixels = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        if step == 4 and order == "little" and standard:
            # The common case, read a row at a time rather than a pixel at a time.
            row = [p & 0xFFFFFF for p in memoryview(line).cast("I")]
        else:
            row = []
            for x in range(0, width * step, step):
                value = int.from_bytes(line[x:x + step], order)
                r, g, b = ((value & m) >> s for s, m in shifts)
                row.append(r << 16 | g << 8 | b)
        pixels.append(row)
    return TImage(width, height, pixels)


def _Chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def WritePng(image, path):
    """Writes image as a PNG: with a palette when it has at most 256 colours (a terminal's
    picture has a handful, which keeps the file small), else as RGB."""
    colours = {}
    for row in image.Pixels:
        for p in row:
            if p not in colours:
                colours[p] = len(colours)
    raw = bytearray()
    if len(colours) <= 256:
        bits = next(b for b in (1, 2, 4, 8) if len(colours) <= 1 << b)
        per_byte = 8 // bits
        for row in image.Pixels:
            raw.append(0)
            indices = [colours[p] for p in row] + [0] * (-len(row) % per_byte)
            for i in range(0, len(indices), per_byte):
                byte = 0
                for index in indices[i:i + per_byte]:
                    byte = byte << bits | index
                raw.append(byte)
        header = struct.pack(">IIBBBBB", image.Width, image.Height, bits, 3, 0, 0, 0)
        palette = b"".join(bytes(Rgb(p)) for p in colours)
        chunks = [_Chunk(b"IHDR", header), _Chunk(b"PLTE", palette)]
    else:
        for row in image.Pixels:
            raw.append(0)
            for p in row:
                raw.extend(Rgb(p))
        header = struct.pack(">IIBBBBB", image.Width, image.Height, 8, 2, 0, 0, 0)
        chunks = [_Chunk(b"IHDR", header)]
    chunks.append(_Chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
    chunks.append(_Chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + b"".join(chunks))
