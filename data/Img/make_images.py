#!/usr/bin/env python3
"""Makes the program's own animation clips and button glyphs, drawn here from simple
shapes so that they are ours and repeat byte for byte:

  Img/Wait32.avi                   the wait window's spinner, 32 x 32
  Img/OK.bmp, Img/Next.bmp         the wizard's "start" and "next" glyphs, 16 x 16
  Img/nothing.ico                  the file lists' icon of a file not on the media, 16 x 16
  Img/Top.ico, Img/Folder.ico      the folder structure view's construction and folder nodes
  Img/cd.ico, Img/nocd.ico         its media, read and not read, 16 x 16
  Img/att.gif                      the element help's advice heading picture, 25 x 25
  Common Files/CommonAVI/*.AVI     the clips in place of the system's common animations

Clips are RLE8 AVI files (8-bit palette, run-length frames, no sound), as the animation
control plays them; glyphs are 24-bit BMP files whose lower left pixel names the
transparent colour; the GIF picture has a transparent background.

Run from anywhere: python3 data/Img/make_images.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
COMMON = os.path.join(HERE, "..", "Common Files", "CommonAVI")

# The palette of every clip: index 0 the background (transparent in the control).
PALETTE = [
    (255, 255, 255),  # 0 background
    (0, 0, 0),        # 1 outline
    (240, 200, 60),   # 2 folder
    (200, 160, 30),   # 3 folder shade
    (255, 255, 255),  # 4 paper (not the background index, so it is drawn)
    (30, 90, 200),    # 5 blue
    (150, 190, 240),  # 6 light blue
    (200, 40, 40),    # 7 red
    (120, 120, 120),  # 8 grey
    (190, 190, 190),  # 9 light grey
    (40, 150, 60),    # 10 green
]


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0] * w for _ in range(h)]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                self.px[y][x] = c

    def frame(self, x0, y0, x1, y1, fill, line=1):
        self.rect(x0, y0, x1, y1, line)
        self.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.px[y][x] = c


def rle8(canvas):
    """One frame as RLE8: runs of equal pixels per row, bottom row first."""
    out = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        row = canvas.px[y]
        x = 0
        while x < canvas.w:
            n = 1
            while x + n < canvas.w and n < 255 and row[x + n] == row[x]:
                n += 1
            out += bytes([n, row[x]])
            x += n
        out += b"\x00\x00"  # end of line
    out[-2:] = b"\x00\x01"  # end of bitmap
    return bytes(out)


def chunk(cid, body):
    data = cid + struct.pack("<I", len(body)) + body
    return data + (b"\x00" if len(body) % 2 else b"")


def lst(kind, body):
    return chunk(b"LIST", kind + body)


def write_avi(path, frames, fps=10):
    w, h = frames[0].w, frames[0].h
    encoded = [rle8(f) for f in frames]
    usec = int(1000000 / fps)
    biggest = max(len(e) for e in encoded)
    avih = struct.pack("<10I4I", usec, biggest * fps, 0, 0x10, len(frames), 0, 1, biggest, w, h, 0, 0, 0, 0)
    strh = b"vids" + b"mrle" + struct.pack("<IHHIIIIIIII4h", 0, 0, 0, 0, 1, fps, 0, len(frames), biggest, 0xFFFFFFFF, 0, 0, 0, w, h)
    strf = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 1, 0, 0, 0, len(PALETTE), 0)
    strf += b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    hdrl = lst(b"hdrl", chunk(b"avih", avih) + lst(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi = lst(b"movi", b"".join(chunk(b"00dc", e) for e in encoded))
    offset = 4
    index = b""
    for e in encoded:
        index += b"00dc" + struct.pack("<III", 0x10, offset, len(e))
        offset += 8 + len(e) + (len(e) % 2)
    body = b"AVI " + hdrl + movi + chunk(b"idx1", index)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def spinner():
    frames = []
    for i in range(12):
        c = Canvas(32, 32)
        for k in range(12):
            a = 2 * math.pi * k / 12
            shade = [5, 5, 6, 6, 9, 9, 9, 9, 9, 9, 9, 9][(k - i) % 12]
            c.disc(16 + 11 * math.cos(a), 16 + 11 * math.sin(a), 2.6, shade)
        frames.append(c)
    return frames


def folder(c, x, y):
    c.frame(x, y + 4, x + 36, y + 30, 2)
    c.frame(x, y, x + 14, y + 6, 3)


def paper(c, x, y, colour=4):
    c.frame(x, y, x + 14, y + 18, colour)
    for k in range(3):
        c.rect(x + 3, y + 4 + 4 * k, x + 11, y + 5 + 4 * k, 8)


def transfer(kind):
    """A paper flying from the left folder to the right one (copy and move), or into the
    bin (delete), or a bin being emptied."""
    frames = []
    for i in range(16):
        c = Canvas(272, 60)
        t = i / 15
        folder(c, 16, 20)
        if kind in ("copy", "move"):
            folder(c, 220, 20)
        else:
            c.frame(224, 18, 252, 54, 9)  # the bin
            c.rect(220, 14, 256, 19, 8)
        if kind == "nuke":
            c.rect(226, 50 - int(30 * (1 - t)), 250, 52, 7)
        else:
            x = 40 + t * 180
            y = 28 - math.sin(t * math.pi) * 24
            paper(c, x, y, 4 if kind != "recycle" else 9)
            if kind == "move":
                c.rect(20, 30, 48, 46, 3)  # the source gives its paper away
        frames.append(c)
    return frames


def search(kind):
    frames = []
    for i in range(16):
        c = Canvas(80, 60)
        if kind == "folder":
            folder(c, 20, 20)
        elif kind == "file":
            paper(c, 30, 20)
        else:
            c.frame(22, 16, 58, 42, 6)  # a screen
            c.rect(34, 42, 46, 48, 8)
        a = 2 * math.pi * i / 16
        cx, cy = 40 + 16 * math.cos(a), 30 + 10 * math.sin(a)
        c.disc(cx, cy, 8, 1)
        c.disc(cx, cy, 6, 6)
        c.rect(cx + 5, cy + 5, cx + 10, cy + 9, 1)
        frames.append(c)
    return frames


def write_bmp(path, pixels, key):
    h, w = len(pixels), len(pixels[0])
    stride = (w * 3 + 3) // 4 * 4
    rows = b""
    for y in range(h - 1, -1, -1):
        row = b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in (key if p is None else p for p in pixels[y]))
        rows += row + b"\x00" * (stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + 40 + len(rows), 0, 0, 14 + 40) + header + rows)


def write_ico(path, pixels):
    """One 32-bit image; None pixels are transparent."""
    h, w = len(pixels), len(pixels[0])
    colours = b""
    mask = b""
    for y in range(h - 1, -1, -1):
        bits = 0
        for x in range(w):
            p = pixels[y][x]
            colours += b"\x00\x00\x00\x00" if p is None else struct.pack("<BBBB", p[2], p[1], p[0], 255)
            bits = bits << 1 | (1 if p is None else 0)
        mask += struct.pack(">H", bits) + b"\x00\x00"
    image = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(colours) + len(mask), 0, 0, 0, 0)
    image += colours + mask
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(image), 22) + image)


def nothing(px):
    grey = (150, 150, 150)
    for y in range(1, 15):  # a sheet outlined in dashes
        for x in (3, 12):
            if y % 3 != 0:
                px[y][x] = grey
    for x in range(3, 13):
        for y in (1, 14):
            if x % 3 != 0:
                px[y][x] = grey
    for k in range(6):  # a red cross: not there
        px[5 + k][5 + k] = (200, 40, 40)
        px[5 + k][10 - k] = (200, 40, 40)


def top(px):
    """The construction: a building with a red roof."""
    for k in range(8):  # the roof
        for x in range(8 - k, 8 + k):
            px[1 + k][x] = (190, 50, 40)
    for y in range(9, 15):  # the walls, a door and a window
        for x in range(2, 14):
            px[y][x] = (60, 60, 60) if x in (2, 13) or y == 14 else (235, 225, 200)
    for y in range(11, 14):
        for x in (6, 7):
            px[y][x] = (120, 80, 40)
    for x in (10, 11):
        px[10][x] = (90, 150, 220)
        px[11][x] = (90, 150, 220)


def folder_icon(px):
    for x in range(1, 7):  # the tab
        px[3][x] = (200, 160, 30)
    for y in range(4, 14):
        for x in range(1, 15):
            edge = y in (4, 13) or x in (1, 14)
            px[y][x] = (200, 160, 30) if edge else (240, 200, 60)


def disc(px, read):
    for y in range(16):
        for x in range(16):
            d = ((x + 0.5 - 8) ** 2 + (y + 0.5 - 8) ** 2) ** 0.5
            if d > 7.2:
                continue
            if read:
                px[y][x] = (90, 90, 90) if d > 6.4 else (140, 190, 230) if d > 2.2 else (255, 255, 255) if d > 1.2 else None
            elif d > 6.4 and int(math.degrees(math.atan2(y - 8, x - 8))) % 40 < 20:
                px[y][x] = (150, 150, 150)  # the outline of a disc that is not there
    if not read:
        for k in range(6):
            px[5 + k][5 + k] = (200, 40, 40)
            px[5 + k][10 - k] = (200, 40, 40)


def glyph(draw):
    px = [[None] * 16 for _ in range(16)]
    draw(px)
    return px


def check_mark(px):
    for k in range(5):  # the short stroke
        for d in range(2):
            px[8 + k - d][2 + k] = (40, 150, 60)
    for k in range(9):  # the long stroke
        for d in range(2):
            px[12 - k - d][6 + k] = (40, 150, 60)


def arrow(px):
    for y in range(6, 10):
        for x in range(2, 9):
            px[y][x] = (30, 90, 200)
    for k in range(6):
        for y in range(2 + k, 14 - k):
            px[y][8 + k] = (30, 90, 200)


def write_gif(path, pixels, palette):
    """A GIF89a picture of palette indexes; index 0 is transparent. The LZW stream starts
    its table afresh every few codes, so every code keeps the first code width."""
    h, w = len(pixels), len(pixels[0])
    size = 3  # minimum code size: up to eight colours
    clear, end = 1 << size, (1 << size) + 1
    codes = []
    flat = [p for row in pixels for p in row]
    for i, p in enumerate(flat):
        if i % 4 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(end)
    bits, nbits, data = 0, 0, bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += size + 1
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    table = b"".join(struct.pack("BBB", *c) for c in palette) + b"\x00" * 3 * (8 - len(palette))
    out = b"GIF89a" + struct.pack("<HHBBB", w, h, 0x80 | (size - 1), 0, 0) + table
    out += b"\x21\xF9\x04\x01\x00\x00\x00\x00"  # transparent index 0
    out += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0) + bytes([size])
    for k in range(0, len(data), 255):
        block = data[k:k + 255]
        out += bytes([len(block)]) + block
    out += b"\x00\x3B"
    with open(path, "wb") as f:
        f.write(out)


def advice():
    """A yellow disc with an exclamation mark: the one-point advice."""
    palette = [(255, 255, 255), (120, 80, 0), (250, 200, 40), (255, 235, 150), (90, 60, 0)]
    c = Canvas(25, 25)
    c.disc(12.5, 12.5, 12, 1)
    c.disc(12.5, 12.5, 11, 2)
    c.disc(7.5, 7.5, 2.5, 3)  # the light from the upper left
    c.rect(11, 5, 14, 15, 4)
    c.rect(12, 4, 13, 5, 4)
    c.rect(11, 17, 14, 20, 4)
    return c.px, palette


def main():
    os.makedirs(COMMON, exist_ok=True)
    write_avi(os.path.join(HERE, "Wait32.avi"), spinner(), fps=12)
    clips = {
        "SEARCH.AVI": search("folder"),
        "fSEARCH.AVI": search("file"),
        "Csearch.AVI": search("computer"),
        "FILEMOVE.AVI": transfer("move"),
        "FILECOPY_16.AVI": transfer("copy"),
        "FILEDEL_16.AVI": transfer("recycle"),
        "FILENUKE.AVI": transfer("nuke"),
        "FILEDELR.AVI": transfer("delete"),
    }
    for name, frames in clips.items():
        write_avi(os.path.join(COMMON, name), frames)
    key = (128, 128, 0)  # olive: the transparent colour of the glyphs
    write_bmp(os.path.join(HERE, "OK.bmp"), glyph(check_mark), key)
    write_bmp(os.path.join(HERE, "Next.bmp"), glyph(arrow), key)
    write_ico(os.path.join(HERE, "nothing.ico"), glyph(nothing))
    write_ico(os.path.join(HERE, "Top.ico"), glyph(top))
    write_ico(os.path.join(HERE, "Folder.ico"), glyph(folder_icon))
    write_ico(os.path.join(HERE, "cd.ico"), glyph(lambda px: disc(px, True)))
    write_ico(os.path.join(HERE, "nocd.ico"), glyph(lambda px: disc(px, False)))
    write_gif(os.path.join(HERE, "att.gif"), *advice())


if __name__ == "__main__":
    main()
