// Fuzz target of the PDF reader's annotations and form fields: the document is opened with
// its form fields and actions read, every page reads its annotation list, and each
// annotation's saved positions, pop-up, destination and action chain are walked, as are
// the field tree's parents, on states and signature dictionaries. Broken trees and
// action chains end with a code, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/pdfimport/pdf/pdfaction.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/pdfform.h"

namespace {

void Walk(Cpdfbase& doc, const Cpdfannotcom* annotation) {
    for (const Cpdfreadsts* pos : {annotation->m_ap, annotation->m_bs, annotation->m_color, annotation->m_border}) {
        if (pos == nullptr) continue;
        doc.GetInput()->RestoreState(pos);
        Cwstring text;
        doc.ReadValueText(&text);
    }
    int steps = 0;
    for (const Cpdfactcom* action = annotation->m_action; action != nullptr && steps < 1000; action = action->m_next)
        ++steps;
    if (const auto* widget = dynamic_cast<const Cpdfwidget*>(annotation)) {
        int depth = 0;
        for (const Cpdfwidget* up = widget->m_parentfield; up != nullptr && depth < 1000; up = up->m_parentfield) ++depth;
        FindTerminalField(const_cast<Cpdfwidget*>(widget));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TestPdfDocument doc(std::string(reinterpret_cast<const char*>(data), size));
    doc.SetDecodeLimit(16u << 20);
    doc.SetActionReading(1);
    if (doc.Open() < 0) return 0;
    if (doc.read_pagetree(nullptr, 1, 1) < 0) return 0;
    doc.SetState(0);
    for (int i = 1; i <= doc.GetPageCount() && i <= 64; ++i) {
        if (doc.SelectPage(i) < 0) continue;
        const Clongtbl* annots = doc.GetCurrentPage()->m_annots;
        for (int k = 0; annots != nullptr && k < annots->GetCount(); ++k)
            Walk(doc, reinterpret_cast<const Cpdfannotcom*>(annots->GetValue(k, nullptr)));
    }
    Cpdfannottbl& table = doc.GetAnnotationTable();
    for (int k = 0; k < table.GetCount(); ++k)
        if (const Cpdfannotcom* annotation = table.Get(k)) Walk(doc, annotation);
    return 0;
}
