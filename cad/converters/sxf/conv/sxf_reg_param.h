// The context every SXF feature writer receives: the open assembly (sheet or composite
// figure) the features go into, its description, the progress interface, the converter
// and, while attributes are written, the figure tag of the attribute assembly around
// the current record. CQoSxfRegParam owns a copy of that tag and keeps the description
// of the attribute assembly it entered last, so a record walk can enter one for a record
// and leave it again.
#pragma once

#include <cstdint>

#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "platform/mfc/object.h"

class CQoSfcConv;
class CQoSxfFigureTag;
class CQoSyncUI;

struct REGISTERFEATUREPARAM {
    std::int32_t hAssembly = 0;  // as qoSXFAddAssembly answered; 0 none
    QoSxfAssemblyInfo* pAssembly = nullptr;
    CQoSyncUI* pSync = nullptr;
    CQoSfcConv* pConv = nullptr;
    CQoSxfFigureTag* pFigureTag = nullptr;
    std::int32_t hSavedAssembly = 0;  // saved when an attribute assembly was entered
    std::int32_t reserved = 0;
    QoSxfAssemblyInfo* pSavedAssembly = nullptr;
};

class CQoSxfRegParam : public CObject, public REGISTERFEATUREPARAM {
    VT_DECLARE_DYNAMIC(CQoSxfRegParam)

public:
    // The tag, when given, is copied.
    CQoSxfRegParam(std::int32_t assembly, QoSxfAssemblyInfo* description, CQoSyncUI* sync,
                   CQoSfcConv* conv, const CQoSxfFigureTag* tag);
    explicit CQoSxfRegParam(const REGISTERFEATUREPARAM& param);
    CQoSxfRegParam(const CQoSxfRegParam& other);
    // A description that pointed into the source's own buffer points into this object's.
    CQoSxfRegParam& operator=(const CQoSxfRegParam& other);
    ~CQoSxfRegParam() override;

    REGISTERFEATUREPARAM* GetFeatureParam() { return this; }
    int SetFigureTag(const CQoSxfFigureTag* tag);
    void ReleaseFigureTag();
    // Enters an attribute assembly (one level is kept) and leaves it again.
    int PushAssembly(std::int32_t assembly, const QoSxfAssemblyInfo* description);
    void PopAssembly();

    QoSxfAssemblyInfo m_descAssembly{};

private:
    static CQoSxfFigureTag* Clone(const CQoSxfFigureTag* tag);
};
