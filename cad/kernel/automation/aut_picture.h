// A picture element as an automation object: its placement, its image and the image's
// file. Made by name it holds a picture of its own; made from a picture node's record it
// works on that record's placement (the record stays the caller's). Either way the
// picture belongs to the object and goes with it.
#pragma once

#include <memory>
#include <string>

#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/image/qo_picture.h"

class CQoDtbRecord;

class CAutQoDtPicture : public CAutQoObject, public CAutQoPointSource {
    VT_DECLARE_AUTOMATION(CAutQoDtPicture)

public:
    CAutQoDtPicture();
    // Over a picture node's record; the record must outlive the object (its owner keeps
    // itself alive through KeepAlive).
    explicit CAutQoDtPicture(CQoDtbRecord* record);
    // The same, holding `owner` (the record's object) while this object lives.
    CAutQoDtPicture(CQoDtbRecord* record, platform::com::DispatchObject* owner);

    // The picture; null when the record it was made from no longer holds one. A record
    // whose placement moved (the client's record was rewritten) is taken up again.
    CQoPicture* GetPicture();
    CQoDtbRecord* GetRecord() { return m_pRecord; }
    // Point 0 is the base point, point 1 the size (width, height).
    DPointAt* ReferPoint(int index) override;

    std::int32_t GetLayer();
    void SetLayer(std::int32_t layer);
    platform::com::IDispatch* GetBase();
    platform::com::IDispatch* GetSize();
    std::int32_t GetHBase();
    void SetHBase(std::int32_t code);
    std::int32_t GetVBase();
    void SetVBase(std::int32_t code);
    std::string GetPictureFile();
    double GetAngle();
    void SetAngle(double angle);
    bool GetAspect();
    void SetAspect(bool keep);
    // The image's 32-bit handle-table id (a GDI handle does not fit 32 bits); 0 for none.
    std::int32_t GetPictureHandle();
    bool IsEmbed();
    // The load's result: 0, or negative; -1 also for a path longer than a file name.
    std::int32_t SetPictureFile(const std::string& path, std::int32_t embed);
    platform::com::IDispatch* GetPictureSize();
    std::int32_t GetPictureType();
    std::int32_t SaveAs(const std::string& type, const std::string& path);

private:
    HGDIOBJ Handle();
    platform::com::IDispatch* PointOf(int index);

    CQoDtbRecord* m_pRecord = nullptr;
    std::unique_ptr<CQoPicture> m_pPicture;
};
