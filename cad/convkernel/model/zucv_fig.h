// CZuCvFig: one converter-kernel drawing, the kernel figure made with the converter
// kernel's services (see zucv_model.h). Its controllers are
// reached typed through the getters below; it sets up a new drawing, keeps the real path
// and summary name in the figure information block beside the kernel's own path, and
// keeps the frame record and the gray display.
//
// A native drawing (no converter, or the ".QVX" converter) keeps its real path in the
// figure information; the kernel path is a made-up "%d:\%s" name of the summary name.
#pragma once

#include <cstdint>

#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_model.h"
#include "platform/gdi/gdi.h"

class CZuCvConverter;
class CZuCvFigExtra;

class CZuCvFig : public CQoFig {
public:
    // The kernel's figure with the number -1: one that no manager holds.
    CZuCvFig() : CQoFig(-1, ZuCvFigServices()) {}
    explicit CZuCvFig(int number) : CQoFig(number, ZuCvFigServices()) {}
    CZuCvFig(const CQoFig& src) : CQoFig(src, ZuCvFigServices()) {}  // NOLINT: the kernel's copy
    // Its companion, if any, lets go of it.
    ~CZuCvFig() override;

    CZuCvFigInt* GetZuCvFigInt() const { return ZuCvCast<CZuCvFigInt>(GetFigInt()); }
    CZuCvDtbCtrl* GetZuCvDtbCtrl() const { return ZuCvCast<CZuCvDtbCtrl>(GetDtbCtrl()); }
    // The same object as the database control, seen as the sheets.
    class CZuCvSheetCtrl* GetZuCvSheetCtrl() const;
    CZuCvLayerCtrl* GetZuCvLayerCtrl() const { return ZuCvCast<CZuCvLayerCtrl>(GetLayerCtrl()); }
    CZuCvCharStyleCtrl* GetZuCvCharStyleCtrl() const { return ZuCvCast<CZuCvCharStyleCtrl>(GetCharStyleCtrl()); }
    CZuCvFontStyleCtrl* GetZuCvFontStyleCtrl() const { return ZuCvCast<CZuCvFontStyleCtrl>(GetFontStyleCtrl()); }
    CZuCvLineStyleCtrl* GetZuCvLineStyleCtrl() const { return ZuCvCast<CZuCvLineStyleCtrl>(GetLineStyleCtrl()); }
    CZuCvExtraDataCtrl* GetZuCvExtraDataCtrl() const { return ZuCvCast<CZuCvTitleSection>(GetExtraDataCtrl()); }
    CZuCvTitleSection* GetZuCvTitleSection() const { return ZuCvCast<CZuCvTitleSection>(GetExtraDataCtrl()); }
    CZuCvViewCtrl* GetZuCvViewCtrl() const { return ZuCvCast<CZuCvViewCtrl>(GetViewCtrl()); }
    CZuCvUserLogCtrl* GetZuCvUserLogCtrl() const { return ZuCvCast<CZuCvUserLogCtrl>(GetUserLogCtrl()); }
    CZuCvUndoCtrl* GetZuCvUndoCtrl() const { return ZuCvCast<CZuCvUndoCtrl>(GetUndoCtrl()); }
    CZuCvTipInfoCtrl* GetZuCvTipInfoCtrl() const { return ZuCvCast<CZuCvTipInfoCtrl>(GetTipInfoCtrl()); }
    // The converter that loaded or last saved the figure when it is a converter-kernel
    // converter; null otherwise.
    CZuCvConverter* GetZuCvConverter() const;
    // The companion of the figure's number (null for a figure no manager holds).
    CZuCvFigExtra* GetZuCvFigExtra() const;
    // The zoom rectangle kept in the companion; 0 without one.
    int SetViewZoom(DRect rect);
    int GetViewZoom(DRect* rect) const;
    // The figure's child-figure kind as the kernel keeps it with its father (0 none).
    int GetZuCvFigType() const;

    // A new drawing: the template when it is installed, the header block with version
    // 350130, the figure settings (palette, pens, line styles, extended attributes), the
    // layers' settings, the character styles, the sheets, gray display 0, the frame record
    // and the display-order database. 1.
    int InitZuCvFig();
    // Removes the header block; the removal's result.
    int DeInitZuCvFig();
    // The converter kernel's template "Convert/Trevane/Template.ztpl" beside the library.
    int LoadZuCvTemplate();
    static CString GetZuCvTemplatePath();

    // The frame record: made when missing (1), deleted, read (1 when read; with `create`
    // made first when missing).
    int MakeFrameData();
    void DeleteFrameRecord();
    int GetFrameRecordEx(class CZuCvFrameRec* rec, int create);

    void SetGrayDisp(int gray);
    int IsGrayDisp() const;

    // The kernel copy; unless the flags hold 0x20, every sheet's information is added.
    void ZuCvCopy(const CZuCvFig& src, unsigned flags, unsigned unused);
    CZuCvFig* GetTopFigFather() const;
    // Every sheet but the first is copied as it looks onto the layout paper and removed.
    // 1.
    int CollectSheetData();

    // Draws the drawing's display-order database into the rectangle of the context: the
    // area (flag 1 the figure's, flag 2 united with the extent of the elements; an empty
    // or flat one falls back to the figure's) widened by a thirtieth on each side; colour
    // 0 draws black with only the background colour number white. 0 without a context, a
    // rectangle or a new view.
    int ZuCvPreview(HDC dc, const platform::win::RECT* rect, int colour, unsigned area, int frame);
    // The preview in a new bitmap owned by the caller (1 bit per pixel for colour 0); null
    // when nothing was drawn. A null context means the screen's.
    HBITMAP GetZuCvPreviewImage(HDC dc, const platform::win::RECT* rect, int colour, unsigned area, int frame);

    const char* GetZuCvPathName();
    int SetZuCvPathName(const char* path, const char* fileName);
    const char* GetSummaryName();
    int SetSummaryName(const char* name);
    int IsZuCvNativeFig() const;
    // An existing file's path unchanged; else the part after the first backslash made a
    // valid file name.
    static CString ExchangeFigName(const char* name);

private:
    static CString GetNewFilePath(const char* summary);
};

// A kernel figure as a converter-kernel drawing: one made with the converter kernel's
// services is one; null for any other figure, and null stays null.
inline CZuCvFig* ZuCvFig(CQoFig* fig) {
    return IsZuCvFigure(fig) ? static_cast<CZuCvFig*>(fig) : nullptr;
}
