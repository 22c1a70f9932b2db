#!/usr/bin/env python3
"""Writes the zip archives of other producers that the unpacker is tried on.

odd_zips.py OUT_FOLDER DRAWING: every archive holds DRAWING under some name; see below.
"""
import io
import sys
import zipfile

out, drawing = sys.argv[1], sys.argv[2]
data = open(drawing, "rb").read()


def write(name, entries, stream=False):
    """entries: (stored name, bytes or None for a folder entry)."""
    if stream:
        # An unseekable stream: the entries carry data descriptors after their data.
        class Unseekable(io.RawIOBase):
            def __init__(self, f):
                self.f = f

            def writable(self):
                return True

            def write(self, b):
                return self.f.write(b)

        with open(f"{out}/{name}", "wb") as f, zipfile.ZipFile(Unseekable(f), "w", zipfile.ZIP_DEFLATED) as z:
            for stored, body in entries:
                with z.open(stored, "w") as e:
                    e.write(body)
        return
    with zipfile.ZipFile(f"{out}/{name}", "w", zipfile.ZIP_DEFLATED) as z:
        for stored, body in entries:
            info = zipfile.ZipInfo(stored, (2024, 5, 6, 7, 8, 10))
            if body is None:
                info.external_attr = 0x10
                z.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, body)


# Names that would leave the folder, a backslash path, a folder entry, and the drawing.
write("escape.sfz", [("../evil.txt", b"x"), ("/abs.txt", b"x"), ("C:/drive.txt", b"x"),
                     ("sub\\..\\..\\up.txt", b"x"), ("dir/", None), ("dir\\inner.txt", b"in"),
                     ("plan.sfc", data)])
# Data descriptors, and the drawing under another title.
write("stream.sfz", [("other.sfc", data)], stream=True)
# The drawing only in a sub-folder.
write("nested.sfz", [("deep/plan.sfc", data)])
# A Japanese name (UTF-8 flagged, as Python writes it) under another title.
write("japanese.sfz", [("図面.sfc", data)])
# A P21 drawing inside an SFC archive.
write("wrong.sfz", [("plan.p21", data)])
