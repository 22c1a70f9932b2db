// CQoObject: the base of serializable kernel objects whose data is stored as one
// self-contained block, so that a reader can take or skip the block whole whatever the
// object writes inside it.
//
// Block form in the enclosing archive:
//   uint32 (little-endian)  n, the number of bytes that follow
//   n bytes                 a complete archive stream written by SerializeData
// Loading a block whose length promises more bytes than the archive holds raises
// CArchiveException endOfFile, named after the object's class, before anything is
// allocated. The nested archive's own exceptions pass through.
#pragma once

#include "platform/mfc/archive.h"
#include "platform/mfc/object.h"

class CQoObject : public CObject {
    VT_DECLARE_SERIAL(CQoObject)

public:
    CQoObject() = default;
    ~CQoObject() override = default;

    void Serialize(CArchive& ar) override;
    // Writes or reads the object's data on the nested archive; nothing in the base.
    virtual void SerializeData(CArchive& ar);
};
