// CZuCvTLWConverter: reads a title-frame drawing (".TLW"): a format version, the frame's
// name and the element lines of the parts-drawing format, the first of them the frame,
// whose third point gives the drawing's size. Texts ending in "*" and an item number are
// title items. A pending title-frame definition ("TLWDrawElem.tin") gives the frame,
// lines and texts their colours, pens, layers and item texts while a normal load draws,
// and is used up by it; without one a normal load collects the title items it meets into
// "TLWPreviewElem.tin". A preview load draws with a pending definition but keeps it and
// writes nothing. Both files lie in "Convert/Trevane/" of the user's data folder. It only
// reads.
#pragma once

#include "cad/converters/front/parts_drawing_conv.h"
#include "cad/convkernel/stdcheck/zucv_std_title_frame.h"

class CZuCvTLWConverter : public CZuCvDrawPartsConverter {
    VT_DECLARE_DYNCREATE(CZuCvTLWConverter)

public:
    CZuCvTLWConverter();
    ~CZuCvTLWConverter() override = default;

    int IsPropertyEnable() const override { return 0; }
    const char* GetFileTypeString() override;
    const char* GetFileExtString() override { return ".TLW"; }
    int IsLoadEnable(const char* path, int second) const override;
    // 0 for a wrong version, no element line, or a frame line of fewer than four points.
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override;
    int IsSaveEnable(const char* /*path*/, int /*second*/) const override { return 0; }

    int DrawLineData(const char* line, int* dtbNo, int* recNo) override;
    int DrawCharData(const char* line, const char* fontName, const char* text, int* dtbNo, int* recNo) override;
    int DrawFrameData(const char* line, int* dtbNo, int* recNo) override;
    virtual int ReservedHook(int /*unused*/) { return 0; }

    // The number of the layer of that name, added when missing; -1 when none can be had.
    int GetTitleLayerNo(CString name);
    // The SXF title attribute of the item's kind on the text record; nothing for an item
    // without one.
    void SetTitleCharAttr(int id, CQoDtbRecord* rec);
    // The SXF title attribute kind of a title item number; -1 for none.
    static int GetSxfTitleAttrKind(int id);

    const CString& GetTitleFrameName() const { return m_strTitleName; }
    CZuCvStdTitleFrameDataList& RefTitleFrame() { return m_TitleFrame; }

protected:
    // The layout paper; no standard sheet is made.
    void InitSheetList() override;
    int GetDataType(const char* line, int index) override;
    int DrawInvalidElem(const char* line, int index, int kind, int* error) override {
        return CZuCvDrawPartsConverter::DrawInvalidElem(line, index, kind, error);
    }

private:
    // Whether the drawing is drawn with a pending definition.
    bool Pending() const { return m_bPending; }
    // The record the drawer wrote, read back, changed and updated in place.
    template <class Change>
    void UpdateWritten(int dtbNo, int recNo, Change change);

    CString m_strTitleName;
    CZuCvStdTitleFrameDataList m_TitleFrame;
    bool m_bPending = false;
};
