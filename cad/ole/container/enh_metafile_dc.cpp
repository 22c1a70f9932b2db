/*
 * Pairs a recording context with a screen context: drawing goes to the first, while the metric and
 * capability questions go to the second. Create opens both, and Close releases the screen context
 * before it ends the recording and hands the metafile over.
 */
#include "cad/ole/container/enh_metafile_dc.h"

CEnhMetaFileDC::~CEnhMetaFileDC() {
    // Close gives ownership of the metafile to its caller, here the destructor itself.
    if (HENHMETAFILE picture = Close()) DeleteEnhMetaFile(picture);
}

bool CEnhMetaFileDC::Create(const CDC* pDCRef, const char* lpszFileName, const RECT* lpBounds,
                            const char* lpszDescription) {
    if (m_hDC) return false;
    HDC dc = CreateEnhMetaFileA(pDCRef ? pDCRef->GetSafeHdc() : nullptr, lpszFileName, lpBounds, lpszDescription);
    if (!dc) return false;
    // Attached before the display is asked for, so Close or the destructor can still end this
    // recording if GetDC fails.
    m_hDC = dc;
    // The display: the screen's own context, given back in Close.
    HDC display = GetDC(nullptr);
    if (!display) return false;
    m_hAttribDC = display;
    return true;
}

HENHMETAFILE CEnhMetaFileDC::Close() {
    if (m_hAttribDC) {
        ReleaseDC(nullptr, m_hAttribDC);
        m_hAttribDC = nullptr;
    }
    if (!m_hDC) return nullptr;
    HDC dc = m_hDC;
    // Cleared first, so that a second Close returns null.
    m_hDC = nullptr;
    return CloseEnhMetaFile(dc);
}

bool CEnhMetaFileDC::GetTextMetrics(TEXTMETRICA* pMetrics) const {
    return m_hAttribDC && GetTextMetricsA(m_hAttribDC, pMetrics);
}

bool CEnhMetaFileDC::GetTextExtent(const char* lpszText, int nCount, SIZE* pSize) const {
    return m_hAttribDC && GetTextExtentPoint32A(m_hAttribDC, lpszText, nCount, pSize);
}

int CEnhMetaFileDC::GetDeviceCaps(int nIndex) const {
    return m_hAttribDC ? ::GetDeviceCaps(m_hAttribDC, nIndex) : 0;
}
