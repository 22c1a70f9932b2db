// The reader's entry points: which files it takes, and the load of one file into a
// figure, page by page (PDF) or as one body (PostScript, EPS, bare content).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_strings.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/sync_ui.h"

int CQoWendle::IsLoadEnable(const char* path, int pass) const {
    if ((GetBaseAttr() & 1) != 0) return 0;
    if (path == nullptr) return 1;
    if (pass != 0) {
        std::FILE* f = std::fopen(path, "rb");
        if (f == nullptr) return 0;
        unsigned char head[64] = {};
        const std::size_t n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        return IsReadableHeader(head, n);
    }
    std::string ext(path);
    const std::size_t dot = ext.find_last_of('.');
    if (dot == std::string::npos || ext.find_first_of("/\\", dot) != std::string::npos) return 0;
    ext = ext.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == (IsIllustratorClass() ? ".ai" : ".pdf") ? 1 : 0;
}

int CQoWendle::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode /*mode*/) {
    if (fig == nullptr || path == nullptr) return 0;
    m_pReadFig = fig;
    m_pReadSync = sync;
    bAbort = 0;
    const double base[6] = {25.4 / 72, 0, 0, 25.4 / 72, 0, 0};
    std::copy(base, base + 6, m_BaseMatrix);
    m_nProgressPos = 0;
    m_nDocKind = kDocUnknown;
    m_nProducerKind = 0;
    m_nPageCounter = 0;
    m_bRotatedPage = 0;
    m_FigArea = {};
    m_GroupLayers.clear();
    // The read uses its own font mode; the writer's option stays as it was.
    const int fontUsage = FontUsage;
    auto finish = [&](int result) {
        ReleasePDFFile();
        ReleaseImageFolder();
        ClearPDFFonts();
        CloseMeasureDocument();
        m_nProducerKind = 0;
        FontUsage = fontUsage;
        m_pReadFig = nullptr;
        m_pReadSync = nullptr;
        return result;
    };
    if (MapPDFFile(path)) RecognizeDocument(m_pView, m_nViewSize);
    if (m_nDocKind == kDocUnknown) {
        std::string text = wendle::LoadText(8203);
        if (!m_strDocCreator.empty()) text += "\r\n[" + m_strDocCreator + "]";
        if (sync != nullptr) sync->OutputLog(0, text.c_str());
        return finish(0);
    }
    if (sync != nullptr) {
        sync->ShowProgress(wendle::Format(8201, "PDF").c_str(), 100);
        sync->StepProgress(0);
        if (sync->IsCancel() != 0) {
            bAbort = 1;
            return finish(0);
        }
    }
    if (m_nDocKind == kDocPDF) {
        ScanPDFObjects();
        if (sync != nullptr) sync->StepProgress(5);
    }
    if (FindEncryptRef() > 0) {
        if (sync != nullptr) sync->OutputLog(0, wendle::LoadText(8204).c_str());
        return finish(0);
    }
    // The producer decides how the content reader splits lines; a plain literal is
    // enough to tell Ghostscript's output.
    if (_tPDFObj* xref = FindPDFObjByType(kKindXRef, 0); xref != nullptr && m_nDocKind == kDocPDF) {
        std::vector<std::int32_t> info;
        if (const char* i = SearchText(xref->Text, "/Info", xref->Text + xref->TextLen)) ParseObjNoArray(i + 5, xref->Text + xref->TextLen, info);
        const char* t = nullptr;
        const char* e = nullptr;
        if (!info.empty() && GetPDFObj(info[0], &t, &e, 0, nullptr) != nullptr && t != nullptr)
            if (const char* p = SearchText(t, "/Producer", e)) {
                const std::string producer(p, static_cast<std::size_t>(std::min<std::ptrdiff_t>(e - p, 256)));
                if (IsGhostscriptProducer(producer.substr(0, producer.find(')')).c_str())) m_nProducerKind = 1999;
            }
    }
    PrepareReadAttributes();
    CQoLayerCtrl* layers = fig->GetLayerCtrl();
    if (layers != nullptr && layers->GetCount() == 0) {
        CQoLayer zero;
        zero.SetName("0");
        zero.SetCondition(2);
        zero.SetPrint(1);
        layers->Add(zero, -1);
    }
    if (layers != nullptr && layers->GetCount() > 0) layers->SetActiveIndex(0);
    m_DefaultPageRect = {};
    ReadDefaultPageRect();
    OpenMeasureDocument();
    if (sync != nullptr) sync->StepProgress(10);
    if (m_nDocKind == kDocPDF) {
        ReadPDFPages();
    } else if (m_pContentStart != nullptr) {
        m_PageRect = m_DefaultPageRect;
        SetupPageTransform(1.0, 0.0);
        ++m_nPageCounter;
        m_nProgressTarget = 100;
        InterpretContent(nullptr, m_pContentStart, m_pDocData + m_nDocSize, 0);
    }
    if (!bAbort) {
        fig->GetFigInt()->SetColorInfo(&m_ReadColorInfo);
        if (m_FigArea.Max.x > m_FigArea.Min.x && m_FigArea.Max.y > m_FigArea.Min.y)
            fig->GetFigInt()->SetArea(&m_FigArea, 1);
        if (sync != nullptr) sync->StepProgress(100);
    } else if (sync != nullptr) {
        sync->OutputLog(0, wendle::LoadText(8206).c_str());
    }
    return finish(bAbort ? 0 : 1);
}
