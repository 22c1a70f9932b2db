#!/usr/bin/env python3
"""Writes FlashPix photos as the format stores them, for the FlashPix reader's tests, and
what python3-pil decodes of each: run from this folder (python3 make_flashpix.py, with
python3-pil and python3-olefile installed); the files are kept.

The compound documents are written by the small writer below (512-byte sectors, streams
under 4096 bytes in the mini stream), not by a library the reader uses. Each file is a
FlashPix image view (its root class 56616700-C154-11CE-8553-00AA00A1F95B) whose storage
"Data Object Store 000001" holds the property set "\\005Image Contents" (number of
resolutions, sides, and for each resolution nn its sides at 0x02nn0000/0x02nn0001 and its
colour at 0x02nn0002; JPEG table n at 0x03nn0001 and the highest table number at
0x03000002) and one storage "Resolution nnnn" a resolution, 0000 the smallest, each half
the next (sides rounded up) until both sides fit one 64 x 64 tile. Its streams "Subimage
0000 Header" and "Subimage 0000 Data" begin with a stream header of 28 bytes; the table of
tiles and the tiles are placed from its end. Tiles are 64 x 64 everywhere, also where
they pass the picture's edge.

abbreviated_rgb.fpx: 128 x 128 in NIF RGB at two resolutions, JPEG tiles without tables
  (table 1 in the property set), converted to YCbCr inside the JPEG. No tile is cut by
  an edge: PIL's reader refuses JPEG tiles cut by the bottom edge and writes those cut by
  the right edge past their place.
photoycc_jpeg.fpx: 120 x 80 in PhotoYCC at two resolutions, JPEG tiles of the three
  channels as they are (no conversion inside the JPEG), their tables as table 2.
photoycc.fpx: 64 x 40 in PhotoYCC, uncompressed.
photoycc_opacity.fpx: 64 x 40 in PhotoYCC with opacity, uncompressed.
photoycc_opacity_jpeg.fpx: 64 x 40 in PhotoYCC with opacity, one JPEG tile of the four
  channels as they are, with its own tables.

flashpix_expected.txt: for each file and resolution (0 the largest) a line
  "file resolution width height", then the RGB that python3-pil gives for every seventh
  pixel across and down (and the last column and row) as lines "x y r g b". PIL's own
  FlashPix reader (which reads the largest resolution of uncompressed files and of JPEG
  tiles converted inside the JPEG) is checked to give the same; the rest PIL decodes tile
  by tile: JPEG through its JPEG decoder (the channels as stored where the tiles convert
  nothing) and PhotoYCC through its "YCC;P" and "YCCA;P" unpackers.
"""
import io
import struct

import olefile
from PIL import Image, FpxImagePlugin  # noqa: F401  (the reader registers itself)

TILE = 64

# ---- the compound document ----
SECTOR, MINI_SECTOR, CUTOFF = 512, 64, 4096
FREE, END_OF_CHAIN, FAT_SECTOR, NO_STREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF


def guid(text):
    """The 16 bytes of a GUID written as text."""
    a, b, c, d, e = text.split("-")
    return struct.pack("<IHH", int(a, 16), int(b, 16), int(c, 16)) + bytes.fromhex(d + e)


class Entry:
    def __init__(self, name, data=None, children=None, clsid=b"\0" * 16):
        self.name, self.data, self.children, self.clsid = name, data, children, clsid


def compound_document(root_children, root_clsid):
    entries = [Entry("Root Entry", None, root_children, root_clsid)]
    order = [entries[0]]
    # Every entry gets its number before any tree is built.
    k = 0
    while k < len(order):
        for child in order[k].children or []:
            order.append(child)
        k += 1
    number = {id(e): n for n, e in enumerate(order)}

    def key(e):
        return (len(e.name), e.name.upper())

    siblings = {}  # entry number -> (left, right)
    child_of = {}

    def tree(items):
        """A balanced search tree of the siblings; its root's number."""
        if not items:
            return NO_STREAM
        mid = len(items) // 2
        n = number[id(items[mid])]
        siblings[n] = (tree(items[:mid]), tree(items[mid + 1:]))
        return n

    for e in order:
        if e.children is not None:
            child_of[number[id(e)]] = tree(sorted(e.children, key=key))

    # Streams: the small ones into the mini stream, the others into sectors of their own.
    mini = bytearray()
    mini_fat = []
    big = []  # (entry number, bytes)
    start = {}
    for n, e in enumerate(order):
        if e.data is None:
            continue
        if len(e.data) < CUTOFF:
            first = len(mini) // MINI_SECTOR
            count = (len(e.data) + MINI_SECTOR - 1) // MINI_SECTOR
            start[n] = first if count else END_OF_CHAIN
            mini_fat += [first + i + 1 for i in range(count - 1)] + ([END_OF_CHAIN] if count else [])
            mini += e.data + b"\0" * (count * MINI_SECTOR - len(e.data))
        else:
            big.append((n, e.data))

    def sectors(size):
        return (size + SECTOR - 1) // SECTOR

    big_sectors = sum(sectors(len(d)) for _, d in big)
    mini_sectors = sectors(len(mini))
    mini_fat_sectors = sectors(4 * len(mini_fat))
    dir_sectors = sectors(128 * len(order))
    used = big_sectors + mini_sectors + mini_fat_sectors + dir_sectors
    fat_sectors = 1
    while (used + fat_sectors) * 4 > fat_sectors * SECTOR:
        fat_sectors += 1
    assert fat_sectors <= 109

    fat = []
    body = bytearray()

    def place(data):
        """Puts the data into sectors of their own; the first sector's number."""
        first = len(fat)
        count = sectors(len(data))
        fat.extend([first + i + 1 for i in range(count - 1)] + [END_OF_CHAIN])
        body.extend(data + b"\0" * (count * SECTOR - len(data)))
        return first

    for n, data in big:
        start[n] = place(data)
    mini_start = place(bytes(mini)) if mini else END_OF_CHAIN
    mini_fat_start = place(b"".join(struct.pack("<I", v) for v in mini_fat)) if mini_fat else END_OF_CHAIN

    directory = bytearray()
    for n, e in enumerate(order):
        name = e.name.encode("utf-16-le")
        assert len(name) <= 62
        kind = 5 if n == 0 else (1 if e.children is not None else 2)
        left, right = siblings.get(n, (NO_STREAM, NO_STREAM))
        if n == 0:
            first, size = mini_start, len(mini)
        elif e.data is not None:
            first, size = start[n], len(e.data)
        else:
            first, size = 0, 0
        directory += name + b"\0" * (64 - len(name))
        directory += struct.pack("<HBBIII", len(name) + 2, kind, 1, left, right, child_of.get(n, NO_STREAM))
        directory += e.clsid + struct.pack("<I", 0) + b"\0" * 16 + struct.pack("<II", first, size) + b"\0" * 4
    directory_start = place(bytes(directory))

    fat_start = len(fat)
    fat.extend([FAT_SECTOR] * fat_sectors)
    fat.extend([FREE] * (fat_sectors * SECTOR // 4 - len(fat)))
    body.extend(b"".join(struct.pack("<I", v) for v in fat))

    header = bytearray(b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16)
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
    header += struct.pack("<IIIIIIIII", 0, fat_sectors, directory_start, 0, CUTOFF, mini_fat_start,
                          mini_fat_sectors, END_OF_CHAIN, 0)
    difat = [fat_start + i for i in range(fat_sectors)] + [FREE] * (109 - fat_sectors)
    header += b"".join(struct.pack("<I", v) for v in difat)
    assert len(header) == SECTOR
    return bytes(header) + bytes(body)


# ---- the property set ----
VT_UI4, VT_BLOB = 0x13, 0x41
IMAGE_CONTENTS = guid("56616400-C154-11CE-8553-00AA00A1F95B")
IMAGE_VIEW = guid("56616700-C154-11CE-8553-00AA00A1F95B")


def property_set(fmtid, properties):
    """One section of (identifier, type, value) properties."""
    values = bytearray()
    table = bytearray()
    head = 8 + 8 * len(properties)
    for ident, kind, value in properties:
        table += struct.pack("<II", ident, head + len(values))
        if kind == VT_UI4:
            values += struct.pack("<II", VT_UI4, value)
        else:
            values += struct.pack("<II", VT_BLOB, len(value)) + value
            values += b"\0" * (-len(values) % 4)
    section = struct.pack("<II", head + len(values), len(properties)) + table + values
    return struct.pack("<HHI", 0xFFFE, 0, 0x00020005) + b"\0" * 16 + struct.pack("<I", 1) + fmtid + \
        struct.pack("<I", 48) + section


# ---- the pictures ----
def nif_rgb(x, y):
    """Ramps across, down and diagonally over pictures of up to 128 x 128."""
    return (40 + x * 180 // 127, 30 + y * 200 // 127, 220 - (x + y) * 190 // 254)


def photoycc(x, y):
    """Y, C1 and C2 from the photo CD's RGB conversion run backwards on a ramp, with the
    neutral greys of the first rows (C1 156, C2 137)."""
    r, g, b = nif_rgb(x, y)
    if y < 6:
        r = g = b = 20 + x * 230 // 127
    luma = 0.299 * r + 0.587 * g + 0.114 * b
    return (round(luma / 1.3584), round((b - luma) / 2.2179 + 156), round((r - luma) / 1.8215 + 137))


def opacity(x, y):
    return 255  # every pixel opaque: colours stored premultiplied are their own


COLOURS = {  # the channels' descriptors: colour space in bits 16-30, channel in 0-14
    "rgb": [0x00030000, 0x00030001, 0x00030002],
    "ycc": [0x00020000, 0x00020001, 0x00020002],
    "ycca": [0x00028000, 0x00028001, 0x00028002, 0x00027FFE],
}
UNPACK = {"rgb": ("RGB", "RGB"), "ycc": ("RGB", "YCC;P"), "ycca": ("RGBA", "YCCA;P")}


def sides(width, height):
    """The resolutions' sides from the largest down."""
    out = [(width, height)]
    while max(out[-1]) > TILE:
        w, h = out[-1]
        out.append(((w + 1) // 2, (h + 1) // 2))
    return out


def split_tables(jpeg):
    """The JPEG's quantisation and Huffman tables as a table stream (start, tables, end)
    and the rest (start, frame, scan) without them and without its JFIF segment."""
    tables, rest, at = b"", b"", 2
    while jpeg[at] == 0xFF and jpeg[at + 1] != 0xDA:
        length = (jpeg[at + 2] << 8 | jpeg[at + 3]) + 2
        segment = jpeg[at:at + length]
        if jpeg[at + 1] in (0xDB, 0xC4):
            tables += segment
        elif jpeg[at + 1] != 0xE0:
            rest += segment
        at += length
    return b"\xFF\xD8" + tables + b"\xFF\xD9", b"\xFF\xD8" + rest + jpeg[at:]


def encode_tile(pixels, space):
    """A 64 x 64 tile of channel tuples as JPEG: NIF RGB converted to YCbCr inside the
    JPEG, PhotoYCC's channels as they are (PIL stores a YCbCr picture unconverted and the
    four inks of a CMYK one inverted)."""
    out = io.BytesIO()
    if space == "rgb":
        image = Image.frombytes("RGB", (TILE, TILE), bytes(c for p in pixels for c in p))
    elif space == "ycc":
        image = Image.frombytes("YCbCr", (TILE, TILE), bytes(c for p in pixels for c in p))
    else:
        image = Image.frombytes("CMYK", (TILE, TILE), bytes(255 - c for p in pixels for c in p))
    image.save(out, "JPEG", quality=90, subsampling=0 if space == "ycca" else 2)
    return out.getvalue()


def decode_tile(jpeg, space):
    """The tile's RGB as PIL decodes it."""
    image = Image.open(io.BytesIO(jpeg))
    if space == "rgb":
        return image.convert("RGB")
    if space == "ycc":
        image.draft("YCbCr", None)  # the channels as stored, not converted from YCbCr
        return Image.frombytes("RGB", image.size, image.tobytes(), "raw", "YCC;P")
    stored = bytes(255 - c for c in image.tobytes())
    return Image.frombytes("RGBA", image.size, stored, "raw", "YCCA;P").convert("RGB")


def write_fpx(path, width, height, space, pixel, jpeg=False, table=0):
    """The file, and the RGB PIL gives for each resolution from the largest down."""
    levels = sides(width, height)
    channels = len(COLOURS[space])
    storages, decoded = [], []
    properties = [(0x01000000, VT_UI4, len(levels)), (0x01000002, VT_UI4, width), (0x01000003, VT_UI4, height)]
    tables = None
    for n, (w, h) in enumerate(reversed(levels)):
        step = 1 << (len(levels) - 1 - n)
        across, down = (w + TILE - 1) // TILE, (h + TILE - 1) // TILE
        entries, data = b"", b""
        picture = Image.new("RGB", (w, h))
        for ty in range(down):
            for tx in range(across):
                tile = [pixel(min(min(tx * TILE + x, w - 1) * step, width - 1),
                              min(min(ty * TILE + y, h - 1) * step, height - 1))
                        for y in range(TILE) for x in range(TILE)]
                tile = [p + (opacity(0, 0),) if channels == 4 else p for p in tile]
                if jpeg:
                    whole = encode_tile(tile, space)
                    if table:
                        tile_tables, stored = split_tables(whole)
                        assert tables in (None, tile_tables), "the tiles share one set of tables"
                        tables = tile_tables
                        rgb = decode_tile(tables + stored, space)
                    else:
                        stored = whole
                        rgb = decode_tile(whole, space)
                    # interleaved, chroma 4:2:0 (1:1 for four channels), the conversion, the table
                    subtype = (0x11 if channels == 4 else 0x22) << 8 | (1 if space == "rgb" else 0) << 16 | table << 24
                    compression = 2
                else:
                    stored = bytes(c for p in tile for c in p)
                    mode, raw = UNPACK[space]
                    rgb = Image.frombytes(mode, (TILE, TILE), stored, "raw", raw).convert("RGB")
                    subtype, compression = 0, 0
                picture.paste(rgb.crop((0, 0, min(TILE, w - tx * TILE), min(TILE, h - ty * TILE))),
                              (tx * TILE, ty * TILE))
                entries += struct.pack("<IIII", len(data), len(stored), compression, subtype)
                data += stored
        stream_header = struct.pack("<HHI", 0xFFFE, 0, 0x00020005) + b"\0" * 20
        header = stream_header + struct.pack("<9I", 36, w, h, across * down, TILE, TILE, channels, 36, 16) + entries
        storages.append(Entry("Resolution %04d" % n, children=[
            Entry("Subimage 0000 Header", header),
            Entry("Subimage 0000 Data", stream_header + data)]))
        colour = struct.pack("<II", 1, channels) + b"".join(struct.pack("<I", c) for c in COLOURS[space])
        properties += [(0x02000000 | n << 16, VT_UI4, w), (0x02000001 | n << 16, VT_UI4, h),
                       (0x02000002 | n << 16, VT_BLOB, colour)]
        decoded.insert(0, picture)
    if tables:
        properties += [(0x03000001 | table << 16, VT_BLOB, tables), (0x03000002, VT_UI4, table)]
    contents = Entry("\x05Image Contents", property_set(IMAGE_CONTENTS, properties))
    store = Entry("Data Object Store 000001", children=[contents] + storages)
    with open(path, "wb") as f:
        f.write(compound_document([store], IMAGE_VIEW))
    return decoded


def pil_fpx(path, resolution, count):
    """What PIL's FlashPix reader gives for a resolution (0 the largest)."""
    image = Image.open(path)
    assert image.format == "FPX"
    if resolution:
        w, h = image.size
        for _ in range(resolution):
            w, h = (w + 1) // 2, (h + 1) // 2
        image._size = (w, h)
        image._open_subimage(1, count - 1 - resolution)
    return image.convert("RGB")


def samples(image):
    w, h = image.size
    xs = sorted(set(range(0, w, 7)) | {w - 1})
    ys = sorted(set(range(0, h, 7)) | {h - 1})
    return [(x, y) + image.getpixel((x, y)) for y in ys for x in xs]


def main():
    cases = [
        ("abbreviated_rgb.fpx", 128, 128, "rgb", nif_rgb, True, 1, True),
        ("photoycc_jpeg.fpx", 120, 80, "ycc", photoycc, True, 2, False),
        ("photoycc.fpx", 64, 40, "ycc", photoycc, False, 0, True),
        ("photoycc_opacity.fpx", 64, 40, "ycca", photoycc, False, 0, True),
        ("photoycc_opacity_jpeg.fpx", 64, 40, "ycca", photoycc, True, 0, False),
    ]
    lines = []
    for name, width, height, space, pixel, jpeg, table, pil_reads in cases:
        decoded = write_fpx(name, width, height, space, pixel, jpeg, table)
        assert olefile.isOleFile(name)
        for r, picture in enumerate(decoded):
            if pil_reads:
                assert list(pil_fpx(name, r, len(decoded)).getdata()) == list(picture.getdata()), (name, r)
            lines.append("%s %d %d %d" % ((name, r) + picture.size))
            lines += ["%d %d %d %d %d" % s for s in samples(picture)]
    with open("flashpix_expected.txt", "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
