// Page objects of a PDF: what a page's dictionary says about its resources, size and
// turn, and the page loop that stacks the pages of a document one below the other.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/util/time_print.h"

namespace {

// The first number after the key, or the fallback.
double NumberAfter(const char* text, const char* end, const char* key, double fallback, const char** after = nullptr) {
    const char* p = CQoWendle::SearchText(text, key, end);
    if (p == nullptr) return fallback;
    std::vector<double> values;
    // ParseNumbers does not move p, so after is left just behind the key, in front of the number.
    // It is set only on success; the caller has to start it at null to tell a found number from
    // the fallback.
    p += std::strlen(key);
    if (CQoWendle::ParseNumbers(p, end, values) < 1) return fallback;
    if (after != nullptr) *after = p;
    return values[0];
}

// Written as a negation so that swapped corners, a width or height of zero and values that are not
// numbers all count as empty.
bool IsEmpty(const DRect& r) { return !(r.Max.x > r.Min.x && r.Max.y > r.Min.y); }

}  // namespace

// Turns the page's counters into at most one log line per kind and then sets them to zero. Kinds
// below kLeftOutNoName are FormRefusal values and take their text from there; the rest index
// kOthers.
void CQoWendle::TellPageLeftOut() {
    static const char* const kOthers[] = {"名前の見つからない画像やフォームを省きました",
                                          "オブジェクトの見つからない画像やフォームを省きました",
                                          "読めない画像やフォームを省きました"};
    // Ties the texts to the kinds: a kind added without its text would otherwise read past the end
    // of the table.
    static_assert(std::size(kOthers) == kLeftOutKinds - kLeftOutNoName);
    for (int kind = 0; kind < kLeftOutKinds; ++kind) {
        const int times = m_PageLeftOut[static_cast<std::size_t>(kind)];
        if (times == 0 || m_pReadSync == nullptr) continue;
        const std::string what = kind < kLeftOutNoName
                                     ? platform::pdf::FormRefusalText(static_cast<platform::pdf::FormRefusal>(kind))
                                     : kOthers[kind - kLeftOutNoName];
        const std::string line = "ページ " + std::to_string(m_nPageCounter) + ": " + what +
                                 (times > 1 ? " (" + std::to_string(times) + " か所)" : "");
        m_pReadSync->OutputLog(1, line.c_str());
    }
    // Cleared even without a sync object, so a second call has nothing to tell.
    m_PageLeftOut = {};
}

// Gathers what the page's streams will ask for (layers, XObjects, images, fonts, transform) before
// the first stream is interpreted, and releases it afterwards. Returns -1 if the object cannot be
// had, -2 if it names no contents and 0 otherwise; ReadPDFPages goes on to the next page in each
// case.
int CQoWendle::ReadPDFPage(int objNo) {
    const char* text = nullptr;
    const char* end = nullptr;
    if (GetPDFObj(objNo, &text, &end, 0, nullptr) == nullptr || text == nullptr) return -1;
    qoDebugPrint("----- PDF Page [%2d] ---------- ObjID=[%d]\n", m_nPageCounter, objNo);
    // The pages' forms share the document's work, a page read again getting back what it
    // spent before; what the page leaves out is told with it.
    m_FormWork.StartPage(objNo);
    m_PageLeftOut = {};
    double userUnit = 1;
    m_PageRect = m_DefaultPageRect;
    // A page that left early with -2 has not released these lists, so they are emptied here before
    // they are filled.
    ClearLabelList(m_PageLayerNames);
    ClearLabelList(m_PageXObjects);

    const double unit = NumberAfter(text, end, "/UserUnit", 1);
    // Only whole units from 1 to 75000 are used: 2.7 becomes 2, while 0.5 keeps the unit at 1.
    if (unit >= 1 && unit <= 75000) userUnit = std::floor(unit);
    if (ReadLayer) {
        if (const char* props = SearchText(text, "/Properties", end)) {
            ParseLabelDict(props + 11, end, m_PageLayerNames);
            // From here on ObjNo holds the layer number, no longer an object number. Names whose
            // group has no layer get 0xFFFFFFFF.
            for (_PDFLABELTOOBJNO& e : m_PageLayerNames) {
                const auto it = m_GroupLayers.find(static_cast<std::int32_t>(e.ObjNo));
                e.ObjNo = it != m_GroupLayers.end() ? static_cast<std::uint32_t>(it->second) : 0xFFFFFFFFu;
            }
        }
    }
    double angle = 0;
    const char* after = nullptr;
    const double rotate = NumberAfter(text, end, "/Rotate", 0, &after);
    // /Rotate counts clockwise, so the sign is turned: 90 gives an angle of -90.
    angle = -rotate;
    if (after != nullptr) {
        // "/Rotate 12 0 R": the number stands in object 12.
        const char* p = after;
        while (p < end && (*p == ' ' || *p == '\t' || (*p >= '0' && *p <= '9') || *p == '-' || *p == '.')) ++p;
        // For "/Rotate 12 0 R" the walk passes " 12 0 " and stops at the R with "0 " before it, so
        // 12 is taken as an object number. After "/Rotate 90 /Font" it stops at the slash and 90
        // stays the angle.
        if (p + 2 < end && p[-2] == '0' && p[-1] == ' ' && p[0] == 'R') {
            const char* t = nullptr;
            const char* e = nullptr;
            if (GetPDFObj(static_cast<int>(rotate), &t, &e, 0, nullptr) != nullptr && t != nullptr)
                angle = -NumberAfter(t, e, "obj", 0);
        }
    }
    // The names in this list are owned here, so both ways out of the function below have to clear
    // it.
    std::vector<_PDFLABELTOOBJNO> fonts;
    if (const char* f = SearchText(text, "/Font", end)) ParseLabelDict(f + 5, end, fonts);
    if (const char* x = SearchText(text, "/XObject", end)) ParseLabelDict(x + 8, end, m_PageXObjects);
    std::vector<std::int32_t> contents;
    if (const char* c = SearchText(text, "/Contents", end)) ParseObjNoArray(c + 9, end, contents);
    if (contents.empty()) {
        ClearLabelList(fonts);
        return -2;
    }
    if (const char* m = SearchText(text, "/MediaBox", end)) {
        const char* p = m + 9;
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
        std::vector<double> box;
        // Only an array of exactly four numbers written in place replaces the default size. The
        // matrix supplies just scale and shift; b[5] already holds the way down past the earlier
        // pages.
        if (p < end && *p == '[' && ParseNumbers(p + 1, end, box) == 4) {
            const double* b = m_BaseMatrix;
            m_PageRect = {{box[0] * userUnit * b[0] + b[4], box[1] * userUnit * b[3] + b[5]},
                          {box[2] * userUnit * b[0] + b[4], box[3] * userUnit * b[3] + b[5]}};
        }
    }
    // Resources in an object of their own add the forms they name.
    const double resources = NumberAfter(text, end, "/Resources", 0);
    if (resources > 0) {
        const char* t = nullptr;
        const char* e = nullptr;
        if (GetPDFObj(static_cast<int>(resources), &t, &e, 0, nullptr) != nullptr && t != nullptr) {
            // Fonts come from here only if the page gave none itself, whereas XObjects are always
            // added to those already found.
            if (const char* f = fonts.empty() ? SearchText(t, "/Font", e) : nullptr) ParseLabelDict(f + 5, e, fonts);
            if (const char* x = SearchText(t, "/XObject", e)) ParseLabelDict(x + 8, e, m_PageXObjects);
        }
    }
    // Forms bring their own resources: their pictures and forms join the list, which
    // grows while it is walked.
    for (std::size_t i = 0; i < m_PageXObjects.size() && i < 4096; ++i) {
        const char* t = nullptr;
        const char* e = nullptr;
        _tPDFObj* x = GetPDFObj(static_cast<int>(m_PageXObjects[i].ObjNo), &t, &e, 0, nullptr);
        if (x == nullptr || t == nullptr) continue;
        if (x->Kind == 0) x->Kind = kKindXObject;
        if (x->Kind != kKindXObject || x->SubType != kSubForm) continue;
        // The search must end where the stream begins, or drawing data could be mistaken for keys
        // of the dictionary.
        const char* dictEnd = x->StreamOffset > 0 ? t + x->StreamOffset : e;
        const char* r = SearchText(t, "/Resource", dictEnd);
        if (r != nullptr)
            if (const char* f = SearchText(r, "/Font", dictEnd)) ParseLabelDict(f + 5, dictEnd, fonts);
        if (r != nullptr)
            if (const char* xo = SearchText(r, "/XObject", dictEnd)) {
                std::vector<_PDFLABELTOOBJNO> more;
                ParseLabelDict(xo + 8, dictEnd, more);
                for (_PDFLABELTOOBJNO& m : more) {
                    bool known = false;
                    // An object already listed is not added again, so a form that names itself, or
                    // two that name each other, cannot keep the walk going.
                    for (const _PDFLABELTOOBJNO& k : m_PageXObjects) known = known || k.ObjNo == m.ObjNo;
                    // Each name has one owner: it is freed here for a known object, or passes to
                    // m_PageXObjects with the entry. That is why more is not cleared.
                    if (known) delete[] m.Name;
                    else m_PageXObjects.push_back(m);
                }
            }
    }
    ExtractPDFImages(m_PageXObjects);
    ClearPDFFonts();
    if (!fonts.empty()) LoadPDFFonts(fonts);
    ClearLabelList(fonts);
    SetupPageTransform(userUnit, angle);
    // Full turns count as none: 360 leaves 0, while 90 or 450 leaves 90 and marks the page as
    // turned.
    const double turns = std::fmod(std::fabs(angle), 360.0);
    m_bRotatedPage = turns != 0 ? 1 : 0;
    // An abort raised while one stream is interpreted keeps the next from starting. A stream
    // without data is passed over and the others are still drawn.
    for (std::size_t i = 0; i < contents.size() && !bAbort; ++i) {
        const char* data = nullptr;
        const char* dataEnd = nullptr;
        int status = 0;
        _tPDFObj* obj = GetPDFObj(contents[i], &data, &dataEnd, 1, &status);
        if (status != 0) qoDebugPrint("<CQoWendle::GetPDFObj> objID=%d, Ret(%d) -- 展開失敗\n", contents[i], status);
        if (obj != nullptr && data != nullptr) InterpretContent(obj, data, dataEnd, static_cast<int>(i));
    }
    // Told after the last stream, when the counts are complete, and before the caller raises the
    // page number that the lines carry.
    TellPageLeftOut();
    ClearLabelList(m_PageLayerNames);
    ClearLabelList(m_PageXObjects);
    ClearPDFImages();
    ClearPDFFonts();
    return 0;
}

// Collects the page objects in reading order first and reads them afterwards, moving the base
// matrix down after each page and widening the figure's area to hold it.
void CQoWendle::ReadPDFPages() {
    // The page tree's /Kids give the reading order (an update may append a page object
    // in front of its place); pages it does not reach follow in file order.
    std::vector<_tPDFObj*> pages;
    std::set<std::int32_t> seen;
    std::function<void(std::int32_t, int)> walk = [&](std::int32_t no, int depth) {
        // A number is followed once only, so a tree that points back into itself ends and no page
        // is listed twice. The depth limit bounds the recursion on long chains.
        if (depth > 64 || !seen.insert(no).second) return;
        const char* t = nullptr;
        const char* e = nullptr;
        _tPDFObj* node = GetPDFObj(no, &t, &e, 0, nullptr);
        if (node == nullptr || t == nullptr) return;
        if (node->Kind == kKindPage) {
            pages.push_back(node);
            return;
        }
        std::vector<std::int32_t> kids;
        if (const char* k = SearchText(t, "/Kids", e)) ParseObjNoArray(k + 5, e, kids);
        for (std::int32_t kid : kids) walk(kid, depth + 1);
    };
    // Without a catalog, or with one that names no /Pages, the walk finds nothing and all pages
    // come from the loop below.
    if (_tPDFObj* catalog = FindPDFObjByType(kKindCatalog, 0)) {
        const char* t = nullptr;
        const char* e = nullptr;
        GetPDFObj(catalog, &t, &e, 0, nullptr);
        std::vector<std::int32_t> root;
        if (const char* p = t != nullptr ? SearchText(t, "/Pages", e) : nullptr) ParseObjNoArray(p + 6, e, root);
        if (!root.empty()) walk(root[0], 0);
    }
    // A number can occur more than once in a file. Comparing with what GetPDFObj returns for it
    // keeps only the object that the lookup would use.
    for (const auto& obj : m_PDFObjs)
        if (obj->Kind == kKindPage && seen.count(obj->ObjNo) == 0 &&
            GetPDFObj(obj->ObjNo, nullptr, nullptr, 0, nullptr) == obj.get()) {
            seen.insert(obj->ObjNo);
            pages.push_back(obj.get());
        }
    const int n = static_cast<int>(pages.size());
    for (int j = 1; j <= n && !bAbort; ++j) {
        // Raised before the read, since the page's log lines carry this number.
        ++m_nPageCounter;
        // Pages share the span from 10 to 100: with four pages the first aims at 1 * 90 / 4 + 10 =
        // 32 and the last at 100. With no pages the loop does not run, so n is never 0 here.
        m_nProgressTarget = j * 90 / n + 10;
        ReadPDFPage(pages[static_cast<std::size_t>(j - 1)]->ObjNo);
        // A page during which the read was stopped leaves before the area is touched, so it does
        // not count towards the sheet.
        if (bAbort || (m_pReadSync != nullptr && m_pReadSync->IsCancel() != 0)) {
            bAbort = 1;
            break;
        }
        if (!IsEmpty(m_PageRect)) {
            if (j == 1 || IsEmpty(m_FigArea)) {
                m_FigArea = m_PageRect;
            } else {
                // The area holds every page, not the first alone.
                m_FigArea.Min.x = std::min(m_FigArea.Min.x, m_PageRect.Min.x);
                m_FigArea.Min.y = std::min(m_FigArea.Min.y, m_PageRect.Min.y);
                m_FigArea.Max.x = std::max(m_FigArea.Max.x, m_PageRect.Max.x);
                m_FigArea.Max.y = std::max(m_FigArea.Max.y, m_PageRect.Max.y);
            }
            // Moves the origin down by this page's height for the next one. With two pages of 100
            // by 50 points starting at 0, the first spans 0 to 17.64 mm and the second -17.64 to
            // 0.
            m_BaseMatrix[5] -= m_PageRect.Max.y - m_PageRect.Min.y;
        }
        m_nProgressPos = m_nProgressTarget;
        if (m_pReadSync != nullptr) m_pReadSync->StepProgress(m_nProgressPos);
    }
}
