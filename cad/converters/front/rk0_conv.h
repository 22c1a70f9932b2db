// CZuCvRk0Converter: reads an in-house sketch map, three text files of one name: ".RK0"
// (a note and the drawing's size), ".RK1" (the element lines: "L" lines and polylines,
// "C" circles, "A" arcs through three points, "T" texts, each with continuation lines
// where it needs them) and ".RK2" (the group lines, which say which element lines are
// drawn and which of them form groups). The element lines have fixed character
// positions and base-128 numbers of their own. It only reads.
#pragma once

#include "cad/converters/front/parts_drawing_conv.h"

class CZuCvRk0Converter : public CZuCvBaseConverter {
    VT_DECLARE_DYNCREATE(CZuCvRk0Converter)

public:
    CZuCvRk0Converter() = default;
    ~CZuCvRk0Converter() override = default;

    int IsPropertyEnable() const override { return 0; }
    const char* GetFileTypeString() override;
    const char* GetFileExtString() override { return ".RK0"; }
    // ".RK0" (any letter case) with a ".RK1" and a ".RK2" file of the same name beside it.
    int IsLoadEnable(const char* path, int second) const override;
    // 0 when a file cannot be read; the header is applied before the element files are
    // opened.
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override;
    int IsSaveEnable(const char* /*path*/, int /*second*/) const override { return 0; }
    int DoSave(const char*, CQoFig*, CQoSyncUI*, const char*) override { return 0; }

    // The drawers answer 0 (taken), -1 (rejected) or the number of continuation lines.
    virtual int DrawRkLine(const char* line, int index);
    virtual int DrawRkCircle(const char* line);
    virtual int DrawRkArc(const char* line);
    virtual int DrawRkText(const char* line, const char* fontName, const char* text);
    // 0 for line kind 6, which draws nothing.
    virtual int GetRkLineAttr(const char* line, PartsElemAttr* attr);
    virtual int GetRkCircleAttr(const char* line, PartsElemAttr* attr);
    virtual int GetRkArcAttr(const char* line, PartsElemAttr* attr);
    // Height in drawing units, angle in degrees.
    virtual int GetRkCharAttr(const char* line, const char* fontName, PartsCharAttr* attr);
    virtual int GetRkLinAttr(const PartsElemAttr* attr, LinAttr* lin);
    virtual int GetRkChrInfo(const PartsCharAttr* attr, ChrInfo* info);
    virtual int ReservedHook(int /*unused*/) { return 0; }

    CStringList& RefGroups() { return m_Groups; }

protected:
    int InitLoad() override;
    // The layout paper; no standard sheet is made.
    void InitSheetList() override;
    int GetDataType(const char* line, int index) override;
    int DrawInvalidElem(const char* line, int index, int kind, int* error) override;

private:
    enum class TipOrder { None, StartFirst, EndFirst };
    int ReadElemFields(const char* line, int pos, PartsElemAttr* attr, bool kindSixDrawsNothing, TipOrder tips);
    // The fill of a closed element and its fill word.
    void SetFill(CZuCvRecord& rec, const PartsElemAttr& attr);
    // The line attribute, layer, sheet and (with tips) the tip sizes of an element.
    void Finish(CZuCvRecord& rec, const PartsElemAttr& attr, const LinAttr& lin, bool tips);
    // A line record with its tips.
    void WriteLine(const DPoint& from, const DPoint& to, const PartsElemAttr& attr, const LinAttr& lin);

    CStringList m_Groups{10};
};
