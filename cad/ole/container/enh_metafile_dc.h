// A device context that records into an enhanced metafile while a display context
// answers the questions about text and mapping, so that what is recorded is laid out as
// on the screen whatever reference device the metafile has.
#pragma once

#include "platform/gdi/cdc.h"
#include "platform/gdi/metafile.h"

// The pair of handles of a metafile context: output into the metafile, attribute
// questions to m_hAttribDC.
class CMetaFileDC : public CDC {
public:
    HDC m_hAttribDC = nullptr;
};

class CEnhMetaFileDC : public CMetaFileDC {
public:
    static constexpr const char* kClassName = "CEnhMetaFileDC";

    CEnhMetaFileDC() = default;
    CEnhMetaFileDC(const CEnhMetaFileDC&) = delete;
    CEnhMetaFileDC& operator=(const CEnhMetaFileDC&) = delete;
    // A context left open is closed and its metafile deleted.
    ~CEnhMetaFileDC();

    // Reference context (null: the screen), file (null: in memory), bounds in HIMETRIC
    // (null: what is drawn) and description ("application\0picture\0\0" or null). False
    // when the metafile or the display context cannot be made; in the latter case the
    // output context stays attached.
    bool Create(const CDC* pDCRef, const char* lpszFileName, const RECT* lpBounds, const char* lpszDescription);
    // Deletes the display context and ends the recording: the metafile, owned by the
    // caller (null when there was no output context).
    HENHMETAFILE Close();

    // Questions answered by the display context.
    bool GetTextMetrics(TEXTMETRICA* pMetrics) const;
    bool GetTextExtent(const char* lpszText, int nCount, SIZE* pSize) const;
    int GetDeviceCaps(int nIndex) const;
};
