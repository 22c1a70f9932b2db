#include "cad/kernel/figure/qo_fig_attr_conv.h"

VT_IMPLEMENT_DYNCREATE(CQoFigAttrConv, CObject)

CQoFigAttrConv::CQoFigAttrConv(CQoFig* src, CQoFig* dir, std::uint32_t use)
    : m_pFigSrc(src), m_pFigDir(dir), m_dwUse(use) {
    Reset();
}

CQoFigAttrConv& CQoFigAttrConv::operator=(const CQoFigAttrConv& other) {
    if (this == &other) return *this;
    m_pFigSrc = other.m_pFigSrc;
    m_pFigDir = other.m_pFigDir;
    m_dwUse = other.m_dwUse;
    Reset();
    return *this;
}

int CQoFigAttrConv::Reset() {
    m_aDtb.clear();
    m_aLayer.clear();
    m_aCharStyle.clear();
    m_aFont.clear();
    m_aLineStyle.clear();
    m_aLineTip.clear();
    m_aColor.clear();
    return 0;
}

CQoDtb* CQoFigAttrConv::GetDtbDir(int) { return nullptr; }
