// CZuCvYBWConverter: reads an in-house YBW parts drawing (".YBW", also the temporary
// copy "TEMP.YBT"): a short header with the drawing's name and size, the element lines
// of the parts-drawing format and the group lines that say which of them are drawn.
// It only reads.
#pragma once

#include "cad/converters/front/parts_drawing_conv.h"

class CZuCvYBWConverter : public CZuCvDrawPartsConverter {
    VT_DECLARE_DYNCREATE(CZuCvYBWConverter)

public:
    CZuCvYBWConverter() = default;
    ~CZuCvYBWConverter() override = default;

    int IsPropertyEnable() const override { return 0; }
    const char* GetFileTypeString() override;
    const char* GetFileExtString() override { return ".YBW"; }
    int IsLoadEnable(const char* path, int second) const override;
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override;
    int IsSaveEnable(const char* /*path*/, int /*second*/) const override { return 0; }
    virtual int ReservedHook(int /*unused*/) { return 0; }

    const CString& GetDrawingName() const { return m_strName; }

protected:
    int GetDataType(const char* line, int index) override;
    int DrawInvalidElem(const char* line, int index, int kind, int* error) override {
        return CZuCvDrawPartsConverter::DrawInvalidElem(line, index, kind, error);
    }

    CString m_strName;
    CStringList m_Groups{10};
};
