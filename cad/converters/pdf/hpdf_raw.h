// The parts of a libharu document that its public calls do not reach: the catalog, the
// cross-reference table, the memory manager, the encoder and a page's content stream
// and dictionary. The writer adds optional content, the page mode /UseOC, UserUnit and
// the embedded-files tree through them.
#pragma once

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_pages.h>

namespace wendle::hpdf {

inline HPDF_Stream PageStream(HPDF_Page page) {
    return static_cast<HPDF_PageAttr>(page->attr)->stream;
}

// Raw operators at this place among the page's operators.
inline void WriteToPage(HPDF_Page page, const char* text) {
    if (page != nullptr) HPDF_Stream_WriteStr(PageStream(page), text);
}

}  // namespace wendle::hpdf
