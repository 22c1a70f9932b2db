// CZuCvNumberRec: a text record for a number label framed by a circle, triangle, square
// or diamond (element kind 8, data type 2). The frame's kind, line attribute, fill and
// lock angle are the 56-byte block under "CZuCvNumberEntityProc"; the earlier 50-byte
// form converts either way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/converters/records/zucv_char_rec.h"

class CQoDtbCtrl;
struct ArrangeParam;

inline constexpr char kZuCvNumberEntityProc[] = "CZuCvNumberEntityProc";

// Frame kinds: 0 circle, 1 triangle apex down, 2 triangle apex up, 3 square, 4 diamond;
// other values draw no frame.
struct __attribute__((packed)) ZuCvNumberAttr {
    std::int32_t Type;
    LinAttr Attr;  // its fill word lies at offset 10
    std::uint16_t Flags;  // 0x10: the frame is filled
    std::int32_t LockAngle;
    std::uint8_t Reserve[38];
};
static_assert(sizeof(ZuCvNumberAttr) == 56 && offsetof(ZuCvNumberAttr, Attr) == 4 &&
              offsetof(ZuCvNumberAttr, Flags) == 12 && offsetof(ZuCvNumberAttr, LockAngle) == 14);

struct __attribute__((packed)) ZuCvNumberAttr_Old {
    std::uint32_t Version;  // 10001
    std::int32_t Type;
    LinAttr Attr;
    std::uint16_t Flags;
    std::int32_t LockAngle;
    std::uint8_t Reserve[28];
};
static_assert(sizeof(ZuCvNumberAttr_Old) == 50 && offsetof(ZuCvNumberAttr_Old, Attr) == 8 &&
              offsetof(ZuCvNumberAttr_Old, Flags) == 16 && offsetof(ZuCvNumberAttr_Old, LockAngle) == 18);

class CZuCvNumberRec : public CZuCvCharRec {
public:
    using CZuCvCharRec::CZuCvCharRec;
    CZuCvNumberRec() = default;
    ~CZuCvNumberRec() override = default;

    int IsZuCvNumberRec() const { return GetZuCvDataType() == 2 ? 1 : 0; }
    // Stores the text centred both ways (alignment bytes 1, 1) with byte 53 set to 1; a
    // null info sets the kernel's text without it.
    void SetDtChar(const DPoint* base, const ChrInfo* info, int styleNo);
    int SetZuCvNumberData(const ZuCvNumberAttr* data);
    ZuCvNumberAttr* GetZuCvNumberData() const;
    int GetZuCvNumberData(ZuCvNumberAttr* data) const;
    int SetNumberType(int type);
    int IsArea() const;
    // The frame's fill word as for the point record; -1 / 0 without block.
    int GetFillNo() const;
    int SetFillNo(int fill);
    int GetFillColorNo() const;
    int SetFillColorNo(int color);
    int GetFillStyleNo() const;
    int SetFillStyleNo(int style);
    int SetLockAngle(int angle);
    // 0 without block.
    int GetLockAngle() const;
    // Copies the line attribute into the block; a non-zero flags word gets bit 4. The
    // record argument is not used.
    virtual int SetLineAttrRecord(CQoDtbRecord* record, const LinAttr* attr);
    // The character width for a width and frame kind: the triangles (and negative kinds)
    // take w / n for more than 2 characters, the other frames 1.5 w / n for more than 3,
    // else w / 2. A null text is the record's own.
    double GetFontWidth(double width, int type, const char* text) const;
    // Element kind 8, condition bit 0x40, a zero block, data type 2.
    int SetInitRecData();
    int InitZuCvRecord();
    // Writes the frame about the base point into the database (carried from the layout
    // by the placement's zoom and the text angle); 1, or 0 without block, text or size.
    int ResolveFrame(const ArrangeParam* place, CQoDtbCtrl* ctrl, int dtbNo);

    static void TranslateNumberAttr(const ZuCvNumberAttr_Old* from, ZuCvNumberAttr* to);
    static void TranslateNumberAttr(const ZuCvNumberAttr* from, ZuCvNumberAttr_Old* to);
};
