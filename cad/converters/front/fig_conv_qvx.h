// CZuCvFigConvQVX: the figure converter of the own CAD format. A QVX file is the
// converter kernel's figure file with a file version in its header block; a drawing
// written by an older version is brought up to the current record model after it has
// been read, and a drawing about to be written is stamped with the current version.
// It takes drawings of versions up to 350999 (version / 1000 at most 350).
#pragma once

#include <cstdint>

#include "cad/converters/front/fig_conv_family.h"

class CQoDtbRecord;
class CZuCvRecord;

class CZuCvFigConvQVX : public CTrevaneFigConverter, public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNCREATE(CZuCvFigConvQVX)

public:
    // The upgrade steps that the drawing's version asks for, then the databases and the
    // arrangement table packed when anything changed. 1 when every step succeeded.
    int DoLoadConvert(CQoFig& fig) override;
    // The header's version becomes the current one (a drawing without a header gets
    // none). 1.
    int DoSaveConvert(const char* path, CQoFig& fig, CQoConverter& converter) override;
    CString GetFileExtString() const override { return ".QVX"; }
    int CanConvert(CQoFig& fig, CQoConverter* converter) override;

    // Every record moved from the old base information and old kind blocks to the
    // current ones; the figure's locale becomes the thread's when it has none.
    int MigrateRecords(CQoFig& fig);
    // One record: its base information, then its kind block; the record is written back
    // to its database. 0 when it has no old base information (left alone).
    int MigrateRecord(CZuCvRecord& record);
    // The old base information turned into the current one: data type, sheet number and
    // the words the record kinds keep. 0 when the record has none.
    int MigrateBaseInfo(CZuCvRecord& record);

    // Undefined SXF symbols become converter points, and a text spacing below 0 (or no
    // number) becomes 0.
    static void RepairPointsAndTexts(CQoFig& fig);
    // Clothoid directions brought into [0, 360), or (0, 360] when they were negative.
    static void RepairClothoids(CQoFig& fig);

    // The version of a drawing without a header block.
    static constexpr int kNoVersion = -1;
    // The header block's file version, kNoVersion without one.
    static int FileVersion(CQoFig& fig);
};

// Copies the record's sub-entity entry of that name into the buffer (size bytes, the
// rest of an entry longer than the buffer left out; the buffer's other bytes stay as the
// caller set them). 0 when the record has no such entry.
int GetZuCvRecData(const CQoDtbRecord& record, const char* name, void* buffer, std::uint32_t size);
