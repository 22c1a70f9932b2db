# Writes the drawing dxf_read_bench reads: blocks of 10 000 entities (lines, circles, arcs,
# bulged LWPOLYLINEs, splines, texts, an attribute definition) and model-space inserts of
# them with attributes, until the file holds about the megabytes asked for.
#     dxf_read_bench_ezdxf.py FILE MEGABYTES
import math
import sys

import ezdxf


def main():
    path, megabytes = sys.argv[1], float(sys.argv[2])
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


if __name__ == "__main__":
    main()
