# The drawings dxf_read_bench reads, and ezdxf's reading of them, its peer:
#     dxf_read_bench_ezdxf.py write FILE MEGABYTES blocks|flat
# writes about the megabytes asked for: "blocks", blocks of 10 000 entities (lines,
# circles, arcs, bulged LWPOLYLINEs, splines, texts, an attribute definition) and
# model-space inserts of them with attributes; "flat", the model space itself full of
# lines, circles, arcs, LWPOLYLINEs, texts, POLYLINEs, MTEXTs and points on 20 layers.
#     dxf_read_bench_ezdxf.py read FILE
# reads the file and walks the model space with every INSERT expanded into its block, as
# dxf-info does, and prints the count of each type.
import sys
from collections import Counter

import ezdxf


def write_blocks(path, megabytes):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    # About 150 bytes an entity in R2000 as ezdxf writes these: the number of blocks that
    # makes the size.
    blocks = max(1, int(megabytes * 1e6 / (10000 * 150)))
    for b in range(blocks):
        block = doc.blocks.new(f"B{b}")
        block.add_attdef("TAG", (0, 0), dxfattribs={"height": 1})
        for i in range(10000):
            x, y = i % 100, i // 100
            k = i % 6
            if k == 0:
                block.add_line((x, y), (x + 1, y + 0.5))
            elif k == 1:
                block.add_circle((x, y), 0.4)
            elif k == 2:
                block.add_arc((x, y), 0.4, 10, 200)
            elif k == 3:
                block.add_lwpolyline([(x, y, 0, 0, 0.3), (x + 0.5, y, 0, 0, 0), (x + 0.5, y + 0.5, 0, 0, -0.2),
                                      (x, y + 0.5)], format="xyseb")
            elif k == 4:
                block.add_open_spline([(x, y), (x + 0.3, y + 0.6), (x + 0.6, y), (x + 0.9, y + 0.6)])
            else:
                block.add_text("T", dxfattribs={"height": 0.3}).set_placement((x, y))
        for n in range(4):
            ref = msp.add_blockref(f"B{b}", (b * 200.0 + n * 50, 0), dxfattribs={"rotation": n * 10})
            ref.add_auto_attribs({"TAG": f"{b}-{n}"})
    doc.saveas(path)


def write_flat(path, megabytes):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    # About 180 bytes an entity in R2010 as ezdxf writes these.
    for i in range(int(megabytes * 1e6 / 180)):
        x, y = (i % 1000) * 1.5, (i // 1000) * 1.5
        k = i % 8
        if k == 0:
            msp.add_line((x, y), (x + 1, y + 0.5), dxfattribs={"layer": f"L{i % 20}"})
        elif k == 1:
            msp.add_circle((x, y), 0.4)
        elif k == 2:
            msp.add_arc((x, y), 0.4, 10, 200)
        elif k == 3:
            msp.add_lwpolyline([(x, y, 0, 0, 0.3), (x + 0.5, y, 0, 0, 0), (x + 0.5, y + 0.5, 0, 0, -0.2),
                                (x, y + 0.5)], format="xyseb")
        elif k == 4:
            msp.add_text(f"T{i}", dxfattribs={"height": 0.3}).set_placement((x, y))
        elif k == 5:
            msp.add_polyline2d([(x, y), (x + 0.3, y + 0.6), (x + 0.6, y)])
        elif k == 6:
            msp.add_mtext(f"M{i} text", dxfattribs={"char_height": 0.2}).set_location((x, y))
        else:
            msp.add_point((x, y))
    doc.saveas(path)


def read(path):
    doc = ezdxf.readfile(path)
    counts = Counter()

    def walk(entities):
        for e in entities:
            counts[e.dxftype()] += 1
            if e.dxftype() == "INSERT":
                walk(e.block())
                counts["ATTRIB"] += len(e.attribs)

    walk(doc.modelspace())
    for kind in sorted(counts):
        print(kind, counts[kind])


def main():
    if sys.argv[1] == "write":
        (write_blocks if sys.argv[4] == "blocks" else write_flat)(sys.argv[2], float(sys.argv[3]))
    else:
        read(sys.argv[2])


if __name__ == "__main__":
    main()
