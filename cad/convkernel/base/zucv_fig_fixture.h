// CZuCvCustomFigTest: a fixture for host programs of the product family: a blank A1
// converter-kernel drawing to add layers to, drawings loaded from the sample-data folder
// under the kernel's folder and walked record by record, and the result saved. Nothing
// inside the system uses it.
#pragma once

#include <cstdint>

#include "platform/mfc/mfc_string.h"

class CQoDtbCtrl;
class CQoDtbRecord;
class CQoLayerCtrl;
class CZuCvFig;
struct ArrangeParam;

class CZuCvCustomFigTest {
public:
    using RecordFunc = int (*)(std::uint32_t flags, CQoDtbRecord* rec, long value);

    // A new drawing in the figure manager, made active: unit 1, area 841 x 594, the sheet
    // "新規シート1" at 1:1 active.
    CZuCvCustomFigTest();
    // Copies share the drawing.
    CZuCvCustomFigTest(const CZuCvCustomFigTest&) = default;
    CZuCvCustomFigTest& operator=(const CZuCvCustomFigTest&) = default;
    // Takes the drawing out of the figure manager.
    virtual ~CZuCvCustomFigTest();
    virtual void Setup() {}
    virtual void Teardown() {}

    // A layer "newlayer<n>" with the converter kernel's defaults, n counting over every
    // fixture of the process; the layer control's Add result.
    int AddLayer();
    // Through the converter of ".qvx".
    void Save(const char* path);
    // Loads the symbol file and places it as the placement says into the active sheet of
    // the target (this fixture's drawing when null): the symbol write's result, the placed
    // record's element number or 0.
    std::uint32_t WriteSymbol(const ArrangeParam* place, const char* symbolPath, CZuCvFig* target);
    // The record's database and element numbers; when its parent is a union node, that
    // node's name without the union prefix, and 1; else 0 and the name is left.
    static int GetAnswer(CQoDtbRecord* record, int* dtbNo, std::uint32_t* elemNo, CString& nodeName);
    // Loads "testCase/testData/<name>" under the kernel's folder and walks database 0 with
    // the callback; 1, or 0 when the file cannot be loaded (no callback then).
    int TestFileData(const char* name, RecordFunc fn);

    CZuCvFig* GetFig() const { return m_pFig; }

private:
    CZuCvFig* m_pFig = nullptr;
    CQoDtbCtrl* m_pDtbCtrl = nullptr;
    CQoLayerCtrl* m_pLayerCtrl = nullptr;
};
