// CQoDimTextProc: the entity process of dimension texts. It keeps the text's block
// DimTextAttr in step when the text is moved, rotated, zoomed, mirrored, edited or
// exploded: the text stays upright by the entities' text-angle rule, its gap from the
// dimension line stays constant on paper, a measured value follows an uneven zoom, and the
// prefix and suffix lengths follow edits of the string (double-byte characters and
// ESC [ ... ESC ] groups are never cut).
//
// CQoDimArcTextProc adds the arc symbol drawn over the value of an arc-length text.
#pragma once

#include <cstdint>
#include <string>

#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoViewCtrl;

class CQoDimTextProc : public CQoDimEntityProc {
    VT_DECLARE_DYNCREATE(CQoDimTextProc)

public:
    using CQoDimEntityProc::GetExAttr;
    using CQoDimEntityProc::MirrRecord;
    using CQoDimEntityProc::RoteRecord;
    using CQoDimEntityProc::SetExAttr;
    using CQoDimEntityProc::ZoomRecord;

    // flag 1, or 0 while the text is exploded.
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    int SetCharStyleRecord(CQoDtbRecord* rec, int style, const ChrInfo* info) override;
    int DtbUpdate(CQoDtbRecord* rec) override;
    int DtbDelete(CQoDtbRecord* rec) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                int targetDtb) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;

    // flag 1 writes the corrected text angle and alignment to the record; 0 leaves them as
    // the plain transform made them (exploding).
    virtual int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle, int flag);
    virtual int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                           unsigned long flags, int flag);
    virtual int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags,
                           int flag);
    // Moves the point by the gap along the paper normal of angle (direction 1 forwards,
    // 0 backwards); 1.
    virtual int SetTextGap(DPoint* point, double angle, double gap, const DPoint* scale,
                           int direction);
    // Keeps the value part and replaces the affixes; 1.
    virtual int SetFixdString(CQoDtbRecord* rec, const char* prefix, const char* suffix);
    // Shows a substitute value between the affixes; 1.
    virtual int SetFakeString(CQoDtbRecord* rec, const char* value, const char* prefix,
                              const char* suffix);
    // The block, versions 1, 2 (as 10) and 20 accepted, the lengths fitted to the text;
    // 0 without a block or for another version.
    virtual int GetExAttr(CQoDtbRecord* rec, DimTextAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimTextAttr& attr);
    // Fits the prefix and suffix lengths to the record's text; 0 for an invalid block.
    virtual int OptExtAttr(const CQoDtbRecord* rec, DimTextAttr* attr) const;

protected:
    // The text-angle rule selector of the block's attribute word.
    int AngleMode(const CQoDtbRecord* rec, const DimTextAttr& attr) const;
    // Layer scale times the arrange scale of the record's own database (removing the gap,
    // own 1) or of the destination database (putting it back, own 0).
    DPoint PaperScale(const CQoDtbRecord* rec, int own) const;
    static int IsArranged(const CQoDtbRecord* rec);
    int KeepsGap(const DimTextAttr& attr) const;
    // The block of a text that is not marked invalid; 0 otherwise (no readable block marks
    // the record invalid).
    int ReadValidBlock(CQoDtbRecord* rec, DimTextAttr* attr);
    // What the three transforms share. The block of a text that the transform adjusts; 0
    // when the plain transform is all there is to do (an arranged text, or as above).
    int ReadTransformBlock(CQoDtbRecord* rec, DimTextAttr* attr);
    // The text's base and settings, a kept gap taken off the base first (returns whether
    // there is one); after the transform the gap goes back along the new angle, and text
    // and block are stored (1).
    bool TakeOffGap(CQoDtbRecord* rec, const DimTextAttr& attr, DPoint* base, ChrInfo* info);
    int PutBackGap(CQoDtbRecord* rec, const DimTextAttr& attr, bool gap, DPoint base, const ChrInfo& info);
    int FitAffixes(const std::string& text, const DimTextAttr& block, std::int32_t len,
                   std::int32_t& prefix, std::int32_t& suffix) const;
};

class CQoDimArcTextProc : public CQoDimTextProc {
    VT_DECLARE_DYNCREATE(CQoDimArcTextProc)

public:
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                int targetDtb) override;
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;

    // The arc symbol over the text, in the text's database controller; 1 when the text
    // could be laid out.
    static int GetArcText(const CQoDtbRecord* text, CQoDtbRecord* arc,
                          const ArrangeParam* arrange);
};

// The prefix and suffix lengths after an edit turned the text built from the block (built)
// into the record's text (edited); the lengths are left as they are when the edit cannot
// be told apart. Compares by characters and exact bytes.
void qoDimTextFollowEdit(const char* edited, const char* built, std::int32_t* prefixLen,
                         std::int32_t* suffixLen);
