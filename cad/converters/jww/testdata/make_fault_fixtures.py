#!/usr/bin/env python3
"""Writes the JWW inputs of reader faults, each made from a real drawing of testdata/real.

Each drawing is walked by the published layout of the format (the head rows in file order,
the MFC archive's object tags and each element class's fields), independently of the C++
reader, and one thing in it is changed. Run from anywhere: python3 make_fault_fixtures.py

Outputs (reproducible):
  testdata/fault_block_member_names_its_definition.jww
      block-2-circles-blocks.jww with its head in the layout of data version 351 (the
      rows of 420 and later left out: 5.7 KB in place of 18 KB) and its texts left out;
      the block definition's second member is a reference to the definition itself,
      which is still being read.
  testdata/fault_text_width_huge_negative.jww
      Test2.jww with its first text's width set to -23,274,275.078125 (a LOGFONT width
      of -297,910,721 at the 64-unit height the text layout measures with).
  Both are also written into the fuzz corpora of the JWW reader (fuzz/corpus/jww) and of
  the vendor library's JWW reader (fuzz/corpus/wex_jww).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
REAL = os.path.join(HERE, "real")
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
CORPORA = [os.path.join(ROOT, "fuzz", "corpus", "jww"), os.path.join(ROOT, "fuzz", "corpus", "wex_jww")]


class Walk:
    """Reads a JWW file's head and object lists, keeping where each part lies."""

    def __init__(self, data):
        self.d = data
        self.p = 0
        self.version = 0
        self.classes = [None]  # index -> class name; objects hold None too
        self.text_widths = []  # offsets of the width field of every CDataMoji

    def take(self, fmt):
        v = struct.unpack_from("<" + fmt, self.d, self.p)
        self.p += struct.calcsize("<" + fmt)
        return v[0] if len(v) == 1 else v

    def string(self):
        n = self.take("B")
        wide = False
        if n == 0xFF:
            n = self.take("H")
            if n == 0xFFFE:
                wide = True
                n = self.take("B")
                if n == 0xFF:
                    n = self.take("H")
            if n == 0xFFFF:
                n = self.take("I")
        self.p += n * (2 if wide else 1)

    def head(self):
        """The head; returns the offsets where the rows of version 420 begin and end."""
        self.p = 8
        v = self.version = self.take("I")
        self.string()  # memo
        self.take("I")  # paper
        self.take("I")  # write group
        for _ in range(16):
            self.p += 4 + 4 + 8 + 4 + 16 * 8
        self.p += 4 * (14 + 5 + 1 + 1) + 8 * 3 + 4 * 2 + 8 * 5
        for _ in range(256 + 16):
            self.string()  # layer and group names
        self.p += 8 + 8 + 4 + 8
        if v >= 300:
            self.p += 8 * 2
        self.p += 4 + 8 * 6
        self.p += (4 if v < 300 else 10) * (8 * 3 + (4 if v >= 300 else 0))
        self.p += 8 * 11 + 10 * 8 + 10 * 16
        self.p += 4 * (8 * 4 + 5 * 5 + 4 * 4) + 4 * 11
        if v >= 230:
            self.p += 4 * 5 + 8 * 9 + 4 * 2
        start = self.p
        if v >= 420:
            self.p += 257 * 8
            for _ in range(257):
                self.string()
                self.p += 4 + 4 + 8
            self.p += 33 * 16
            for _ in range(33):
                self.string()
                self.p += 4 + 80
        end = self.p
        self.p += 10 * (8 * 3 + 4) + 8 * 3 + 4 * 2 + 8 * 2 + 4 + 8 * 6
        return start, end

    def common(self):
        """The common part of every element: its pen style and colour."""
        self.take("I")
        style = self.take("B")
        colour = self.take("H")
        if self.version >= 351:
            self.take("H")
        self.p += 2 * 3
        return style, colour

    def object_list(self):
        """A count and its objects, as [(class name, data bytes, members or None)]."""
        n = self.take("H")
        if n == 0xFFFF:
            n = self.take("I")
        return [self.object() for _ in range(n)]

    def object(self):
        tag = self.take("H")
        if tag == 0xFFFF:
            self.take("H")  # schema
            n = self.take("H")
            name = self.d[self.p:self.p + n].decode("ascii")
            self.p += n
            self.classes.append(name)
        elif tag & 0x8000:
            name = self.classes[tag & 0x7FFF]
        else:
            raise ValueError("a reference in a drawing of the program that owns the format")
        self.classes.append(None)
        start = self.p
        style, colour = self.common()
        members = None
        if name == "CDataSen":
            self.p += 8 * 4
        elif name == "CDataEnko":
            self.p += 8 * 7 + 4
        elif name == "CDataTen":
            self.p += 8 * 2 + 4 + (4 + 8 * 2 if style == 100 else 0)
        elif name == "CDataMoji":
            self.p += 8 * 4 + 4
            self.text_widths.append(self.p)
            self.p += 8 * 4
            self.string()
            self.string()
        elif name == "CDataSolid":
            self.p += 8 * 8 + (4 if colour == 10 else 0)
        elif name == "CDataBlock":
            self.p += 8 * 5 + 4
        elif name == "CDataList":
            self.p += 4 * 2 + 4  # number, reference, 4-byte time (version 700)
            self.string()
            own = self.d[start:self.p]
            members = self.object_list()
            return name, own, members
        else:
            raise ValueError("no sample holds " + name)
        return name, self.d[start:self.p], members


class Out:
    """Objects written again with their own numbering of classes and objects."""

    def __init__(self, version):
        self.b = bytearray()
        self.next_index = 1
        self.classes = {}
        self.version = version  # the schema of every class, as the owner's program writes it
        self.self_reference = False

    def object_list(self, objects, extra=b""):
        self.b += struct.pack("<H", len(objects) + (1 if extra else 0))
        for o in objects:
            self.object(*o)
        self.b += extra

    def object(self, name, data, members):
        if name in self.classes:
            self.b += struct.pack("<H", 0x8000 | self.classes[name])
        else:
            self.b += struct.pack("<HHH", 0xFFFF, self.version, len(name)) + name.encode("ascii")
            self.classes[name] = self.next_index
            self.next_index += 1
        index = self.next_index
        self.next_index += 1
        self.b += data
        if members is not None:
            # The last member names the definition around it: an object still being read.
            self.object_list(members, struct.pack("<H", index) if self.self_reference else b"")


def read(name):
    with open(os.path.join(REAL, name), "rb") as f:
        return f.read()


def definition_names_itself():
    d = read("block-2-circles-blocks.jww")
    w = Walk(d)
    rows_420, rows_end = w.head()
    head_end = w.p
    elements = w.object_list()
    blocks = w.object_list()
    assert w.version == 700 and w.p == len(d) - 4  # the image count of version 700 follows
    head = bytearray(d[:rows_420] + d[rows_end:head_end])
    struct.pack_into("<I", head, 8, 351)
    out = Out(351)
    out.object_list([e for e in elements if e[0] != "CDataMoji"])
    out.self_reference = True
    # One circle of the two, then the reference in place of the second.
    name, own, members = blocks[0]
    out.object_list([(name, own, members[:1])])
    return bytes(head + out.b)


def text_width_huge_negative():
    d = bytearray(read("Test2.jww"))
    w = Walk(d)
    w.head()
    w.object_list()
    w.object_list()
    assert w.p == len(d)
    struct.pack_into("<d", d, w.text_widths[0], -23274275.078125)
    return bytes(d)


def main():
    written = {
        "fault_block_member_names_its_definition.jww": definition_names_itself(),
        "fault_text_width_huge_negative.jww": text_width_huge_negative(),
    }
    for name, data in written.items():
        for folder in [HERE] + CORPORA:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        print(name, len(data))


if __name__ == "__main__":
    main()
