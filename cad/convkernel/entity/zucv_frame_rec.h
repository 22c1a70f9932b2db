// CZuCvFrameRec: the drawing frame's record, a converter record of data type 10 in the
// standard database on layer 0xFFFF. It keeps no geometry that anything relies on: the
// frame rectangle is worked out afresh from the drawing area, the unit and the frame block
// ("ZuCvFrameData") whenever the frame is drawn or turned into a polyline. Drawing and
// resolving add the binding width to the left margin when the binding flag is set; the
// polyline written beside the frame is set in by the four margins alone.
#pragma once

#include <cstdint>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_extra_data.h"

class CQoFig;
class CQoViewCtrl;
struct ArrangeParam;

inline constexpr char kZuCvFrameEntityProc[] = "CZuCvFrameEntityProc";
inline constexpr char kZuCvFrameSubEntityProc[] = "CZuCvFrameSubEntityProc";

class CZuCvFrameRec : public CZuCvRecord {
public:
    // Carried as given; only the version at 0 is read (the frame's data version).
    struct ZuCv_FrameData {
        std::int32_t Version;
        std::uint8_t Data[32];
    };
    static_assert(sizeof(ZuCv_FrameData) == 36);

    using CZuCvRecord::CZuCvRecord;
    CZuCvFrameRec() = default;
    ~CZuCvFrameRec() override = default;

    // A line-kind converter record of type 10 on layer 0xFFFF with the frame's entity
    // process (76 zero bytes) and sub-entity process; 0 when the kernel refuses either.
    int InitZuCvRecord();
    int SetZuCvFrameData(const ZuCv_FrameData* data);
    const ZuCv_FrameData* GetZuCvFrameData() const;
    // 0 for a null output or a record without frame data.
    int GetZuCvFrameData(ZuCv_FrameData* out) const;
    int GetDataType() const { return 10; }
    int GetRecordType() const { return 0; }
    int IsDrawFrame() const;
    // Draws the four edges (bottom, right, top, left); a frame that is not drawn puts the
    // record on layer 0xFFFF. 0 for a record that is not a frame record.
    int DrawElem(CQoViewCtrl* view, int colour);
    // The record becomes the frame's closed polyline; the arguments are not used. 1.
    int ResolveFrame(const ArrangeParam* param, CQoDtbCtrl* ctrl, int dtbNo);

    // The frame record's element number in "STANDARD DTB", 0 when there is none.
    static std::uint32_t GetFrameRecElemNo(CQoFig* fig);
    // Writes a closed polyline of the frame into the layout paper; 1, or 0 without a
    // frame record.
    static int ConvertFrameToPoly(CQoFig* fig);
    // The frame rectangle of the drawing, the binding width added to the left margin when
    // asked and the binding flag is set; false when the frame block cannot be read or its
    // draw flag is 0.
    static bool GetFrameRect(CQoFig* fig, DRect* rect, bool withBinding = true);

private:
    void StoreRectangle(const DRect& rect);
};
