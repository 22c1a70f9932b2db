/*
 * Keeps the state the feature writers share, owning just the figure tag and the description
 * buffer; the other pointers are borrowed and must outlive their use. Copying clones the tag and
 * redirects pointers into the buffer, so a walk can snapshot a context and assign it back. Push
 * and pop exchange the current assembly with a single saved slot.
 */
#include "cad/converters/sxf/conv/sxf_reg_param.h"

#include <new>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"

VT_IMPLEMENT_DYNAMIC(CQoSxfRegParam, CObject)

CQoSxfFigureTag* CQoSxfRegParam::Clone(const CQoSxfFigureTag* tag) {
    return tag != nullptr ? new (std::nothrow) CQoSxfFigureTag(*tag) : nullptr;
}

CQoSxfRegParam::CQoSxfRegParam(std::int32_t assembly, QoSxfAssemblyInfo* description,
                               CQoSyncUI* sync, CQoSfcConv* conv, const CQoSxfFigureTag* tag) {
    hAssembly = assembly;
    pAssembly = description;
    pSync = sync;
    pConv = conv;
    pFigureTag = Clone(tag);
}

CQoSxfRegParam::CQoSxfRegParam(const REGISTERFEATUREPARAM& param) : REGISTERFEATUREPARAM(param) {
    pFigureTag = Clone(param.pFigureTag);
}

// The base starts empty because the assignment deletes pFigureTag, which must be null by then.
CQoSxfRegParam::CQoSxfRegParam(const CQoSxfRegParam& other) : CObject(), REGISTERFEATUREPARAM() {
    *this = other;
}

CQoSxfRegParam& CQoSxfRegParam::operator=(const CQoSxfRegParam& other) {
    if (this == &other) return *this;
    delete pFigureTag;
    // This also copies the source's tag pointer; unless the clone replaces it, both destructors
    // would delete one tag.
    static_cast<REGISTERFEATUREPARAM&>(*this) = other;
    pFigureTag = Clone(other.pFigureTag);
    if (other.hSavedAssembly != 0) m_descAssembly = other.m_descAssembly;
    // Never keep a pointer into the source's buffer: it dies with the source.
    if (other.pAssembly == &other.m_descAssembly) {
        m_descAssembly = other.m_descAssembly;
        pAssembly = &m_descAssembly;
    }
    // After two pushes the saved pointer refers to the buffer as well.
    if (other.pSavedAssembly == &other.m_descAssembly) pSavedAssembly = &m_descAssembly;
    return *this;
}

CQoSxfRegParam::~CQoSxfRegParam() {
    delete pFigureTag;
    static_cast<REGISTERFEATUREPARAM&>(*this) = REGISTERFEATUREPARAM{};
}

int CQoSxfRegParam::SetFigureTag(const CQoSxfFigureTag* tag) {
    // Cloning before the delete lets a caller pass this object's own tag.
    CQoSxfFigureTag* copy = Clone(tag);
    delete pFigureTag;
    pFigureTag = copy;
    return 1;
}

void CQoSxfRegParam::ReleaseFigureTag() {
    delete pFigureTag;
    pFigureTag = nullptr;
}

// From handle 1, pushing 5 then 6 saves 5: one pop returns to 5, a second changes nothing.
int CQoSxfRegParam::PushAssembly(std::int32_t assembly, const QoSxfAssemblyInfo* description) {
    pSavedAssembly = pAssembly;
    if (description != nullptr) m_descAssembly = *description;
    pAssembly = &m_descAssembly;
    hSavedAssembly = hAssembly;
    hAssembly = assembly;
    return 1;
}

void CQoSxfRegParam::PopAssembly() {
    if (hSavedAssembly == 0) return;
    pAssembly = pSavedAssembly;
    pSavedAssembly = nullptr;
    hAssembly = hSavedAssembly;
    hSavedAssembly = 0;
}
