#!/usr/bin/python3
"""Writes the DXF fixtures of the library's tests with ezdxf:

    make_fixtures.py FOLDER

r12.dxf, r2000.dxf and r2018.dxf: the same drawing in three versions, with CP932 texts
(UTF-8 in R2018), more layers than a layer table is first made for, a layer name longer
than the layer attribute table keeps, nested blocks, a mirrored insert, inserts with
attributes and a dimension (its block is made by ezdxf). inserts.dxf: blocks placed
nested, mirrored, rotated, unevenly scaled and extruded, and a dimension in a tilted
plane. The entities R12 cannot hold (LWPOLYLINE, ELLIPSE, SPLINE, MTEXT, LEADER) are only
in the newer two. Run it again when the drawing changes; the files are kept in the tree.
"""
import math
import sys

import ezdxf
from ezdxf.math import UCS


def build(version):
    doc = ezdxf.new(version, setup=True)
    if version != "R2018":
        doc.encoding = "cp932"  # $DWGCODEPAGE ANSI_932
    for i in range(24):
        doc.layers.add(f"L{i:02d}", color=1 + i % 7, linetype="DASHED" if i % 3 == 0 else "CONTINUOUS")
    doc.layers.add("壁", color=3, linetype="DASHED")
    doc.layers.add("あいうえおかきくけこさしすせそたちつてと", color=5)  # 40 bytes in CP932
    doc.layers.add("OFF", color=2).off()

    inner = doc.blocks.new("INNER", base_point=(1, 1))
    inner.add_line((0, 0), (10, 0), dxfattribs={"layer": "0", "color": 0})
    inner.add_circle((5, 5), 2, dxfattribs={"layer": "壁"})
    inner.add_text("日本語", dxfattribs={"height": 2.5, "layer": "L01"}).set_placement((1, 2))
    inner.add_attdef("TAG", (0, -3), dxfattribs={"height": 1})

    outer = doc.blocks.new("OUTER")
    outer.add_blockref("INNER", (20, 0), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 30})
    outer.add_arc((0, 0), 5, 0, 90)
    outer.add_point((3, 3))
    outer.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)])

    msp = doc.modelspace()
    msp.add_blockref("OUTER", (100, 100))
    msp.add_blockref("OUTER", (200, 100), dxfattribs={"xscale": -1})
    ref = msp.add_blockref("INNER", (0, 200))
    ref.add_auto_attribs({"TAG": "値"})
    msp.add_line((0, 0), (5, 5), dxfattribs={"layer": "L03", "linetype": "DASHED"})
    msp.add_text("テキスト", dxfattribs={"height": 3, "rotation": 45, "layer": "壁"})
    poly = msp.add_polyline2d([(0, 0), (10, 0), (10, 10)])
    poly.close(True)
    msp.add_circle((50, 50), 7, dxfattribs={"extrusion": (0, 0, -1)})
    dim = msp.add_linear_dim(base=(0, -10), p1=(0, 0), p2=(30, 0), dimstyle="EZDXF")
    dim.render()
    if version != "R12":
        msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, 0), (10, 10, 0, 0, -1), (0, 10)],
                           format="xyseb", close=True)
        msp.add_ellipse((30, 30), major_axis=(10, 0), ratio=0.5, start_param=0, end_param=math.pi)
        msp.add_spline([(0, 0), (10, 10), (20, 0), (30, 10)])  # fit points, degree 3
        spline = msp.add_open_spline([(0, 0), (5, 10), (10, 0), (15, 10)], degree=2)
        spline.dxf.layer = "L05"
        msp.add_open_spline([(0, 0), (2, 6), (8, -2), (12, 5), (15, 0)], degree=3)
        msp.add_mtext("長い" * 200, dxfattribs={"char_height": 2})  # several chunks
        msp.add_leader([(0, 0), (10, 10), (20, 10)])
    return doc


def build_inserts():
    """Blocks placed every way a drawing places them: nested, mirrored, rotated, scaled
    unevenly and extruded."""
    doc = ezdxf.new("R2000")
    geom = doc.blocks.new("GEOM", base_point=(1, 2))
    geom.add_line((0, 0), (10, 5))
    geom.add_point((3, 4))
    geom.add_circle((5, 5), 2)
    geom.add_arc((0, 0), 5, 30, 120)
    geom.add_arc((2, 1), 3, 200, 20, dxfattribs={"extrusion": (0, 0, -1)})
    label = doc.blocks.new("LABEL")
    label.add_text("A", dxfattribs={"height": 2.5, "rotation": 15}).set_placement((1, 1))
    nest = doc.blocks.new("NEST")
    nest.add_blockref("GEOM", (10, 0), dxfattribs={"rotation": 30, "xscale": 2, "yscale": 2})
    nest.add_blockref("LABEL", (0, 10), dxfattribs={"rotation": 20})
    msp = doc.modelspace()
    msp.add_blockref("GEOM", (100, 0))
    msp.add_blockref("GEOM", (0, 100), dxfattribs={"xscale": -1})
    msp.add_blockref("GEOM", (50, 50), dxfattribs={"rotation": 45})
    msp.add_blockref("GEOM", (200, 0), dxfattribs={"xscale": 2, "yscale": 1})
    msp.add_blockref("GEOM", (30, 30), dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_blockref("GEOM", (-30, 30), dxfattribs={"extrusion": (0, 0, -1), "rotation": 10, "xscale": 1.5,
                                                    "yscale": 1.5})
    msp.add_blockref("NEST", (0, 300), dxfattribs={"rotation": 10})
    msp.add_blockref("NEST", (0, -300), dxfattribs={"yscale": -1})
    msp.add_blockref("LABEL", (400, 0), dxfattribs={"rotation": 60, "xscale": 3, "yscale": 3})
    # A dimension in a tilted plane with a clone insertion point: its block is in world
    # coordinates and goes to that point of the dimension's plane.
    tilted = UCS(origin=(10, 20, 0), ux=(1, 0, 0), uy=(0, math.cos(0.6), math.sin(0.6)))
    dim = msp.add_linear_dim(base=(0, -10), p1=(0, 0), p2=(30, 0))
    dim.render(ucs=tilted)
    dim.dimension.dxf.insert = (5, 3, 0)
    return doc


def main():
    folder = sys.argv[1]
    for version, name in (("R12", "r12.dxf"), ("R2000", "r2000.dxf"), ("R2018", "r2018.dxf")):
        # The older versions carry CP932 text, as Japanese programs write it.
        build(version).saveas(f"{folder}/{name}")
    build_inserts().saveas(f"{folder}/inserts.dxf")


main()
