// The figure converter of the JW kinds (".jww", ".jwc", ".jwk", ".jws"). JW drawings keep a
// scale per layer and no sheets: after a load every distinct layer scale becomes a sheet
// of its own, each element moves onto the sheet of its layer and the layers read 1:1.
// Before a save the drawing is flattened and its colours fitted into the eight pens that
// the JW writer can express.
#pragma once

#include <vector>

#include "cad/converters/front/fig_conv_family.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/model/zucv_elem_proc_ctrl.h"

class CQoDtbRecord;
class CZuCvProcCtrl;
class CZuCvSheet;
struct ColorInfo;

class CZuCvFigConvJWCad : public IZuCvExecuteOutputConverter,
                          public CTrevaneFigConverter,
                          public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNCREATE(CZuCvFigConvJWCad)

public:
    ~CZuCvFigConvJWCad() override;

    // The JW writer is asked to write pen colours ("WritePenColor" 1).
    int PrepareExecuteOutput(CQoConverter& converter) override;
    int DoLoadConvert(CQoFig& fig) override;
    int DoSaveConvert(const char* path, CQoFig& fig, CQoConverter& converter) override;
    // Puts the caller's drawing back as it was before the save conversion.
    int DoSaveConverted(const char* path, CQoFig& fig, CQoConverter& converter) override;
    CString GetFileExtString() const override { return ".jww;.jwc;.jwk;.jws"; }
    int CanConvert(CQoFig&, CQoConverter* converter) override { return IsConverterExt(converter, GetFileExtString()); }

    void InitColorPalette(CQoFig& src, CZuCvFig& dst) override { CZuCvCustomFigConverter::InitColorPalette(src, dst); }
    void InitLineStyles(CQoFig& src, CZuCvFig& dst) override;
    void InitPenWidth(CQoFig& src, CZuCvFig& dst) override;
    void InitSysPenInfo(CQoFig& src, CZuCvFig& dst) override;
    // As the family's, with the drawing's "Name" cleaned of leading blanks and line breaks.
    void InitFigInfo(CQoFig& src, CZuCvFig& dst) override;

    // "Name" without its leading white space and without any line feed or carriage return.
    static CString CleanName(const char* name);

protected:
    void MakeSheetsFromLayers(CQoFig& fig, CZuCvFig& newFig);
    static CZuCvSheet* FindSheetByScale(CQoFig& fig, int a, int b, int c, int d);
    void ConvertRecords(CQoFig& fig, CZuCvFig& newFig);
    int ConvertRecord(CQoDtbRecord& rec);

    CZuCvProcCtrl* procCtrl = nullptr;
    // The sheet number of each layer index of the loaded drawing.
    std::vector<int> layerSheets;

private:
    static int pConvertRecord(std::uint32_t flags, CQoDtbRecord* rec, long data);
    DrawingSnapshot before;
};

// Fits the colours of the records into at most eight pens: each new colour takes the next
// pen while fewer than eight are in use, every attribute the pen of its colour or of the
// nearest colour in use.
class CZuCvJWCadElemProcCtrl : public CZuCvElemProcCtrl {
    VT_DECLARE_DYNCREATE(CZuCvJWCadElemProcCtrl)

public:
    int DoElemProc(std::uint32_t flags, CQoDtbRecord* rec) override;
    // The pen step on a list of pen attributes against the colour information, which
    // takes the new pens' colour numbers.
    void AssignPens(ColorInfo& info, CZuCvFigConvPenAttrList& list);
    int GetPenCount() const { return m_Pens.GetCount(); }

private:
    CZuCvPenArray m_Pens;
    std::uint32_t m_Colors[8] = {};
};
