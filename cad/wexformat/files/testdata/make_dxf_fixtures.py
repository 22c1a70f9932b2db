#!/usr/bin/python3
"""DXF drawings written by ezdxf for the vendor library's DXF reader tests.

    make_dxf_fixtures.py OUTDIR

Writes r12.dxf, r2000.dxf and r2018.dxf: the same drawing as far as each version
holds it (layers with a Japanese name and one that is off, a block placed as a rotated
array, with unequal scales, mirrored, on a mirrored plane and in tilted planes, a block
that places another, MTEXT with \\P, \\U+3042 and \\M+ escapes, texts mirrored by their
generation flags, SOLID, polylines with bulges, arcs on mirrored and tilted planes,
splines, a linear dimension, texts in code page 932 (R12, R2000) or UTF-8 (R2018)) with
extents away from the origin; and extents_unset.dxf, whose extents ezdxf leaves at their
unset values.
"""
import os
import sys

try:
    import ezdxf
except ImportError:
    # ezdxf comes with the test packages: a build for running the programs alone writes
    # no fixtures, and the next build after it is installed writes them.
    print("make_dxf_fixtures.py: ezdxf not installed, no DXF fixtures written", file=sys.stderr)
    sys.exit(0)


def drawing(version):
    doc = ezdxf.new(version, setup=version != "R12")
    if version != "R2018":
        doc.encoding = "cp932"
    doc.layers.add("壁", color=1)
    doc.layers.add("HIDDEN-LINES", color=3, linetype="DASHED" if version != "R12" else "CONTINUOUS")
    doc.layers.add("OFF").off()
    msp = doc.modelspace()
    # ezdxf writes the model space's extents as the header's.
    msp.dxf.extmin = (-500.0, 200.0, 0.0)
    msp.dxf.extmax = (7900.0, 6100.0, 0.0)

    box = doc.blocks.new("BOX", base_point=(10, 5))
    box.add_line((10, 5), (60, 5))
    box.add_line((60, 5), (60, 35))
    box.add_circle((30, 20), 8)
    box.add_arc((30, 20), 12, 20, 160)
    box.add_solid([(40, 10), (50, 10), (45, 18)])
    outer = doc.blocks.new("OUTER", base_point=(0, 0))
    outer.add_blockref("BOX", (100, 0), dxfattribs={"rotation": 15})
    outer.add_line((0, 0), (0, 80))

    ref = msp.add_blockref("BOX", (1000, 1000), dxfattribs={"rotation": 30, "layer": "壁"})
    ref.dxf.column_count = 3
    ref.dxf.row_count = 2
    ref.dxf.column_spacing = 120
    ref.dxf.row_spacing = 90
    msp.add_blockref("BOX", (3000, 1200), dxfattribs={"xscale": 2, "yscale": 0.5})
    msp.add_blockref("OUTER", (4000, 3000), dxfattribs={"rotation": -40, "xscale": 1.5, "yscale": 1.5})
    msp.add_blockref("BOX", (6000, 4500), dxfattribs={"extrusion": (0, 0, -1), "rotation": 20})
    msp.add_blockref("BOX", (6500, 5500), dxfattribs={"xscale": -1, "yscale": 1})
    # Placed in tilted planes, seen from above: evenly scaled above the drawing's plane,
    # unevenly against a normal that points down.
    msp.add_blockref("BOX", (5500, 2000, 40), dxfattribs={"extrusion": (0.3, -0.4, 0.85), "rotation": 25,
                                                           "xscale": 1.5, "yscale": 1.5})
    msp.add_blockref("BOX", (-1500, 3000), dxfattribs={"extrusion": (-0.5, 0.2, -0.8), "xscale": 2, "yscale": 0.7})
    attributed = msp.add_blockref("BOX", (5000, 500))
    attributed.add_attrib("NAME", "部品Ａ", (5010, 520))

    msp.add_line((0, 300), (2500, 4100), dxfattribs={"layer": "HIDDEN-LINES"})
    msp.add_line((100, 300), (100, 900), dxfattribs={"layer": "OFF", "linetype": "DASHED"} if version != "R12"
                 else {"layer": "OFF"})
    msp.add_circle((2000, 2000), 150, dxfattribs={"color": 2})
    msp.add_arc((2500, 2500), 200, 10, 250)
    msp.add_arc((2600, 2800), 180, 30, 120, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_circle((-2700, 2900), 60, dxfattribs={"extrusion": (0, 0, -1)})
    # Planes tilted against the drawing's, a height above them: seen from above, ellipses.
    msp.add_circle((300, 200, 50), 80, dxfattribs={"extrusion": (0.3, 0.2, 0.93)})
    msp.add_arc((-200, 400, 20), 90, 40, 300, dxfattribs={"extrusion": (-0.4, 0.5, -0.7)})
    msp.add_solid([(-900, 600, 30), (-700, 600, 30), (-800, 750, 30)], dxfattribs={"extrusion": (0.1, 0.3, 0.9)})
    msp.add_point((1500, 400))
    msp.add_solid([(600, 600), (900, 600), (600, 800), (900, 850)])
    msp.add_solid([(1600, 600), (1900, 600), (1700, 800)])
    msp.add_text("日本語の文字", dxfattribs={"height": 25, "insert": (300, 5000)})
    # Mirrored by their generation flags: backward, and upside down.
    msp.add_text("左右反転", dxfattribs={"height": 20, "insert": (300, 4600), "text_generation_flag": 2})
    msp.add_text("上下反転", dxfattribs={"height": 20, "insert": (300, 4400), "rotation": 30,
                                      "text_generation_flag": 4})
    bulged = [(3000, 4000, 0.5), (3400, 4000, 0), (3400, 4400, -1.2), (3000, 4400, 0)]
    if version == "R12":
        msp.add_polyline2d(bulged, format="xyb", close=True)
        msp.add_polyline2d([(5000, 4000), (5200, 4100), (5400, 3900)])
    else:
        msp.add_lwpolyline(bulged, format="xyb", close=True)
        msp.add_lwpolyline([(5000, 4000), (5200, 4100), (5400, 3900)])
        msp.add_lwpolyline([(6000, 5000, 0.3), (6300, 5000, 0)], format="xyb",
                           dxfattribs={"extrusion": (0, 0, -1)})
        msp.add_lwpolyline([(100, 100, -0.6), (400, 150, 0), (300, 500, 1.5)], format="xyb", close=True,
                           dxfattribs={"extrusion": (0.2, -0.5, 0.8), "elevation": 40})
        msp.add_ellipse((6500, 2500), (300, 100), 0.4, 0.3, 2.8)
        msp.add_ellipse((6500, 3500), (-100, 250), 0.5)
        msp.add_open_spline([(4000, 5000), (4200, 5600), (4700, 5200), (5000, 5800), (5300, 5100)], degree=3)
        msp.add_spline([(4500, 300), (4800, 700), (5200, 200), (5600, 600)])
        msp.add_rational_spline([(6000, 300), (6300, 900), (6800, 300)], weights=[1, 2.5, 1], degree=2)
        msp.add_mtext("一行目\\P\\U+3042と{\\fArial|b1;bold}\\Pthird", dxfattribs={"insert": (700, 5500),
                                                                              "char_height": 30})
        # Characters given by their code in a code page: Japanese, and simplified Chinese.
        msp.add_mtext("\\M+1889F\\M+18E9Aと\\M+5D6D0", dxfattribs={"insert": (700, 5300), "char_height": 30})
        dim = msp.add_linear_dim(base=(2000, 5400), p1=(1800, 5200), p2=(2600, 5200),
                                 dxfattribs={"layer": "HIDDEN-LINES"})
        dim.render()
    return doc


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for version, name in (("R12", "r12.dxf"), ("R2000", "r2000.dxf"), ("R2018", "r2018.dxf")):
        drawing(version).saveas(os.path.join(out, name))
    doc = ezdxf.new("R2000")
    doc.modelspace().add_line((5, 5), (50, 20))
    doc.saveas(os.path.join(out, "extents_unset.dxf"))


if __name__ == "__main__":
    main()
