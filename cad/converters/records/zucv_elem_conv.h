// The element converters of primitive records: each takes plain kernel records of one kind
// and turns them into converter records in place (base information, the kind's data block,
// colours that follow the pen made explicit). The kind repair takes converter records whose
// data type and element kind no longer agree. They are registered with the converter
// kernel's manager when the library loads, in their fixed order.
#pragma once

#include <mutex>
#include <string>
#include <unordered_set>

#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"

class CQoFig;

// The colour number of a pen: its palette index + 1. Pens 16 to 31 are the system pens;
// a pen outside 0 to 31 counts as the nearest of them.
int ZuCvPenColorNo(CQoFig* fig, int pen);

// The installed font faces, read at the first question and kept: a drawing whose texts
// use no TrueType face never asks, and enumerating the fonts is the dearest step of a
// converter's start.
class CZuCvInstalledFonts {
public:
    int Has(const char* face) const;

private:
    mutable std::once_flag Read;
    mutable std::unordered_set<std::string> Faces;
};

// The shared steps of the line-attributed converters: base information, then the colour
// (0: the pen's) and the fill colour (0: the colour).
class CZuCvElemConvLinAttr : public CZuCvCadElemConverter {
    VT_DECLARE_DYNCREATE(CZuCvElemConvLinAttr)

public:
    int DoConvert(CZuCvRecord& rec) override;
};

// A converter that overrides the two operations; the dimension converters use it too.
#define ZUCV_ELEM_CONV(cls, base)                       \
    class cls : public base {                           \
        VT_DECLARE_DYNCREATE(cls)                       \
                                                        \
    public:                                             \
        int IsConvert(const CZuCvRecord& rec) override; \
        int DoConvert(CZuCvRecord& rec) override;       \
    };

ZUCV_ELEM_CONV(CZuCvElemConvArc, CZuCvElemConvLinAttr)
// Curves: NURBS made cubic Bezier where the kernel can, then a spline record.
ZUCV_ELEM_CONV(CZuCvElemConvCurve, CZuCvElemConvLinAttr)
ZUCV_ELEM_CONV(CZuCvElemConvEllipse, CZuCvElemConvLinAttr)
ZUCV_ELEM_CONV(CZuCvElemConvLine, CZuCvElemConvLinAttr)
ZUCV_ELEM_CONV(CZuCvElemConvPolyLine, CZuCvElemConvLinAttr)
ZUCV_ELEM_CONV(CZuCvElemConvClothoid, CZuCvElemConvLinAttr)
ZUCV_ELEM_CONV(CZuCvElemConvPoint, CZuCvCadElemConverter)
// SXF markers: points whose marker settings become the point's data, pen, colour and style.
ZUCV_ELEM_CONV(CZuCvElemConvSxfMarker, CZuCvCadElemConverter)
ZUCV_ELEM_CONV(CZuCvProcConvArcEllipse, CZuCvElemConverter)
#define ZUCV_ELEM_CONV_DECL(cls, base) ZUCV_ELEM_CONV(cls, base)

// Nodes: groups (their children converted, the node made a group record), figure groups
// ("[#G]_" parts, claimed and left as they are) and hatchings (colours that follow pens
// made explicit, line hatchings in their SXF form). The contour, symbol and others
// converters take no record.
class CZuCvElemConvNodeGroup : public CZuCvCadNodeConverter {
    VT_DECLARE_DYNCREATE(CZuCvElemConvNodeGroup)

public:
    int IsConvert(const CZuCvRecord& rec) override;
    int DoConvert(CZuCvRecord& rec) override;
};
// Arranged parts: a definition ("[#P]_" node with no link) has its children converted and
// its name made the converter form; a placed part ("[#P]_" tail, linked) only its name.
class CZuCvElemConvArrangeDtbRec : public CZuCvCadNodeConverter {
    VT_DECLARE_DYNCREATE(CZuCvElemConvArrangeDtbRec)

public:
    int IsConvert(const CZuCvRecord& rec) override;
    int DoConvert(CZuCvRecord& rec) override;
};
ZUCV_ELEM_CONV_DECL(CZuCvElemConvArrangeCtrl, CZuCvCadElemConverter)

// Union nodes: the children converted, then the node itself by the class of its name
// (contour, group-marked, SXF attribute or attribute-resolve unions, else a plain union).
class CZuCvElemConvNodeUnion : public CZuCvCadNodeConverter {
    VT_DECLARE_DYNCREATE(CZuCvElemConvNodeUnion)

public:
    int IsConvert(const CZuCvRecord& rec) override;
    int DoConvert(CZuCvRecord& rec) override;
    int DoConvertOnly(CZuCvRecord& rec) override;
    int DoConvertNoResolveTip(CZuCvRecord& rec) override;
};
// Pictures: a converter picture with the kernel's display settings; a linked picture is
// embedded when it is stored, a picture on a sheet moves to the layout.
class CZuCvElemConvNodePicture : public CZuCvCadElemConverter {
    VT_DECLARE_DYNCREATE(CZuCvElemConvNodePicture)

public:
    int IsConvert(const CZuCvRecord& rec) override;
    int DoConvert(CZuCvRecord& rec) override;
    int DoUpdate(CZuCvRecord& rec, CQoFig* fig, int dtbNo, unsigned long elemNo) override;
};
ZUCV_ELEM_CONV_DECL(CZuCvElemConvFigGroup, CZuCvCadElemConverter)
ZUCV_ELEM_CONV_DECL(CZuCvElemConvNodeHatching, CZuCvCadElemConverter)
ZUCV_ELEM_CONV_DECL(CZuCvElemConvNodeContour, CZuCvCadElemConverter)
ZUCV_ELEM_CONV_DECL(CZuCvElemConvNodeSymbol, CZuCvCadElemConverter)
ZUCV_ELEM_CONV_DECL(CZuCvElemConvOthers, CZuCvCadElemConverter)
#undef ZUCV_ELEM_CONV_DECL

// When a drawing is converted: placed parts and their definitions get the "[#P]_" form of
// their names back.
class CZuCvArrangeConvEntity : public CZuCvSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvArrangeConvEntity)

public:
    int OnPreFigConvert(CQoFig*, CQoConverter*, const char*) override { return 1; }
    void OnFigConvert(CQoDtbRecord* rec, CQoConverter* converter, const char* path) override;
};

// Texts: escape bytes resolved, the colour made explicit, fonts the machine does not have
// replaced by the Gothic face (unless the drawing keeps its fonts) and renumbered into the
// figure's font table.
class CZuCvElemConvChar : public CZuCvCadElemConverter {
    VT_DECLARE_DYNCREATE(CZuCvElemConvChar)

public:
    int IsConvert(const CZuCvRecord& rec) override;
    int DoConvert(CZuCvRecord& rec) override;
    int IsInstalledFont(const char* face) const { return Fonts.Has(face); }

    // The 0x85 escapes of a text resolved in place (a 0x85 that is a lead byte in code
    // page 932 is a character and stays); 1 when the text changed.
    static int ResolveEscapes(std::string& text);

private:
    CZuCvInstalledFonts Fonts;
};
