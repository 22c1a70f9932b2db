// The converter front's figure converters: one object per drawing format, which fits a
// figure read by a kernel converter to the converter kernel's drawing model after a load
// (DoLoadConvert) and prepares it before a kernel converter writes it (DoSaveConvert).
// The library builds one global object of each; the converter kernel picks the first
// whose CanConvert takes the figure and the kernel converter that read or writes it.
//
// The members with more than a few lines of their own have headers of their own
// (fig_conv_sxf.h, fig_conv_jwcad.h).
#pragma once

#include <memory>

#include "cad/convkernel/entity/zucv_fig_conv_zucad.h"
#include "cad/convkernel/entity/zucv_fig_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/com/variant.h"

class CQoConverter;
class CQoFig;
class CZuCvFig;
class CZuCvProcCtrl;

// A 32-bit integer for a converter property; unsigned for the options that take one.
inline platform::com::VARIANT IntVariant(int value, bool isUnsigned = false) {
    platform::com::VARIANT v;
    platform::com::VariantInit(&v);
    v.vt = isUnsigned ? platform::com::VT_UI4 : platform::com::VT_I4;
    v.lVal = value;
    return v;
}

// Offered to a hosting application: sets output properties on the kernel converter
// before that converter writes. Nothing in the system calls it.
class IZuCvExecuteOutputConverter {
public:
    virtual ~IZuCvExecuteOutputConverter() = default;
    virtual int PrepareExecuteOutput(CQoConverter& converter) = 0;
};

// The caller's drawing as it was before a save conversion changed it for the writer,
// which comes back once the writer is done, so that saving never changes an open
// drawing. Taking a new one first puts back one still held.
class DrawingSnapshot {
public:
    // False when the drawing cannot be copied.
    bool Take(CQoFig& fig);
    // Puts the drawing back (its path, converter and read-only flag as the write left
    // them); nothing when none is held.
    void Restore();
    bool Holds(const CQoFig& fig) const { return m_pFig == &fig && m_pBefore != nullptr; }

private:
    CQoFig* m_pFig = nullptr;
    std::unique_ptr<CQoFig> m_pBefore;
};

// The common part of the library's figure converters: registered by the kernel's base
// when made, and taken off the figure-converter list again when destroyed, so that a
// member made through its run-time class never leaves a dead entry behind.
class CTrevaneFigConverter : public virtual CZuCvCustomFigConverter {
public:
    CTrevaneFigConverter() = default;
    ~CTrevaneFigConverter() override;

    // 1 when the kernel converter's extension equals one of the ";"-separated
    // extensions, ignoring case; 0 for no converter.
    static int IsConverterExt(CQoConverter* converter, const char* extensions);
    // The kernel converter's extension, "" for none.
    static CString ConverterExt(CQoConverter* converter);

    // The converter kernel's element converters over the figure, arranged parts included.
    static void ConvertElements(CQoFig& fig);
    // Every element of the figure's "STANDARD DTB" copied into a new sheet "新規シート"
    // of the new drawing, whose area is moved to start at the origin; the sheet's base
    // point is the area's former first corner, negated.
    static void WrapIntoNewSheet(CQoFig& fig, CZuCvFig& newFig);
    // The same copy onto the new drawing's layout paper.
    static void CopyStandardDtb(CQoFig& fig, CZuCvFig& newFig);
    // The process control set for exchanging records of the figure into the tables of
    // the new drawing: its source the figure, its destination the new drawing (no
    // databases), both attribute converters from one to the other over every kind.
    static void BindExchange(CZuCvProcCtrl& process, CQoFig& fig, CZuCvFig& newFig);
    // The class names of the kernel's own entity processes whose records a save keeps
    // whole: union nodes resolve, point entities stay.
    static void KeptProcessesForSave(CStringList& kept);
    // The new-drawing recipe: a converter-kernel drawing is built beside the figure from
    // its settings and elements, the figure takes it over whole and becomes read-only.
    // With wrap the elements go onto a sheet of their own, else onto the layout paper. 1.
    int LoadThroughNewDrawing(CQoFig& fig, bool wrap);
};

class CZuCvFigConvWECad : public CTrevaneFigConverter, public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNCREATE(CZuCvFigConvWECad)

public:
    int DoLoadConvert(CQoFig&) override { return 1; }
    // Through the SXF member with the SFC writer's "OutputVer" held at 2 meanwhile.
    int DoSaveConvert(const char* path, CQoFig& fig, CQoConverter& converter) override;
    // The SXF member finishes what its save conversion began (the drawing put back, the
    // hatching limit too).
    int DoSaveConverted(const char* path, CQoFig& fig, CQoConverter& converter) override;
    CString GetFileExtString() const override { return ".wex"; }
    int CanConvert(CQoFig&, CQoConverter* converter) override { return IsConverterExt(converter, ".wex"); }
};

class CZuCvFigConvAdobeAI : public CTrevaneFigConverter {
    VT_DECLARE_DYNCREATE(CZuCvFigConvAdobeAI)

public:
    int DoLoadConvert(CQoFig& fig) override { return LoadThroughNewDrawing(fig, true); }
    int DoSaveConvert(const char*, CQoFig&, CQoConverter&) override { return 0; }
    CString GetFileExtString() const override { return ".ai"; }
    int CanConvert(CQoFig&, CQoConverter* converter) override { return IsConverterExt(converter, ".ai"); }
};

class CZuCvFigConvRK0 : public CTrevaneFigConverter, public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNCREATE(CZuCvFigConvRK0)

public:
    int DoLoadConvert(CQoFig& fig) override;
    int DoSaveConvert(const char*, CQoFig&, CQoConverter&) override { return 0; }
    CString GetFileExtString() const override { return ".RK0"; }
    int CanConvert(CQoFig&, CQoConverter* converter) override { return IsConverterExt(converter, ".RK0"); }
};

class CZuCvFigConvRKZ : public CTrevaneFigConverter, public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNCREATE(CZuCvFigConvRKZ)

public:
    int DoLoadConvert(CQoFig&) override { return 1; }
    int DoSaveConvert(const char*, CQoFig&, CQoConverter&) override { return 0; }
    CString GetFileExtString() const override { return ".RKZ"; }
    // Drawings of file versions up to 100999 (version / 1000 at most 100).
    int CanConvert(CQoFig& fig, CQoConverter* converter) override;
};

// The own older CAD format: everything is the converter kernel's.
class CZuCvFigConvZuCad : public CZuCvCustomFigConvZuCad, public CTrevaneFigConverter {
    VT_DECLARE_DYNCREATE(CZuCvFigConvZuCad)
};

class CZuCvFigConvMetaFile : public CTrevaneFigConverter, public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNCREATE(CZuCvFigConvMetaFile)

public:
    int DoLoadConvert(CQoFig& fig) override { return LoadThroughNewDrawing(fig, true); }
    int DoSaveConvert(const char*, CQoFig&, CQoConverter&) override { return 0; }
    CString GetFileExtString() const override { return ".emf;.wmf"; }
    int CanConvert(CQoFig&, CQoConverter* converter) override { return IsConverterExt(converter, ".emf;.wmf"); }
};

class CZuCvFigConvYBW : public CTrevaneFigConverter, public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNCREATE(CZuCvFigConvYBW)

public:
    // The figure is cut loose from its kernel converter and becomes read-only.
    int DoLoadConvert(CQoFig& fig) override;
    int DoSaveConvert(const char*, CQoFig&, CQoConverter&) override { return 0; }
    CString GetFileExtString() const override { return ".YBW"; }
    int CanConvert(CQoFig&, CQoConverter* converter) override { return IsConverterExt(converter, ".YBW"); }
};

class CZuCvFigConvTLW : public CTrevaneFigConverter, public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNCREATE(CZuCvFigConvTLW)

public:
    int DoLoadConvert(CQoFig& fig) override;
    int DoSaveConvert(const char*, CQoFig&, CQoConverter&) override { return 0; }
    CString GetFileExtString() const override { return ".TLW"; }
    int CanConvert(CQoFig&, CQoConverter* converter) override { return IsConverterExt(converter, ".TLW"); }
};

// Its Init steps are the converter kernel's defaults: unit 1, the palette entries from 16
// that the figure uses, the standard line and character styles, the figure's pen widths
// and the default system pens.
class CZuCvFigConvHPGLFile : public CTrevaneFigConverter, public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNCREATE(CZuCvFigConvHPGLFile)

public:
    int DoLoadConvert(CQoFig& fig) override { return LoadThroughNewDrawing(fig, false); }
    int DoSaveConvert(const char*, CQoFig&, CQoConverter&) override { return 0; }
    CString GetFileExtString() const override { return ".hgl"; }
    int CanConvert(CQoFig&, CQoConverter* converter) override { return IsConverterExt(converter, ".hgl"); }
};
