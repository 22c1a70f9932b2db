// The figure-converter stage around every kernel load and save of a drawing: the object
// holds the drawing and the progress interface, keeps the sheets' sub-entity processing
// enabled while it lives, and hands each load and save to a dispatcher that picks the
// registered figure converter. It also classifies drawings by origin and offers single
// conversion steps for callers.
#pragma once

#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/geom/sync_ui.h"
#include "platform/mfc/object.h"

class CQoFig;
class CQoLineStyle;
class CQoLineStyleCtrl;
class CZuCvFig;
class CZuCvSheet;

class CZuCvNativeFigConverter : public CObject {
public:
    CZuCvNativeFigConverter();
    ~CZuCvNativeFigConverter() override;
    CZuCvNativeFigConverter(const CZuCvNativeFigConverter&) = delete;
    CZuCvNativeFigConverter& operator=(const CZuCvNativeFigConverter&) = delete;

    void SetFig(CQoFig* fig) { m_pFig = fig; }
    void SetSyncUI(CQoSyncUI* sync) { m_pSyncUI = sync; }
    void SetScale(int xNum, int xDen, int yNum, int yDen);

    // 1 when the figure converter that applies succeeded, else 0.
    int DoLoadConvert();
    int DoSaveConvert(const char* path, CQoConverter* converter);
    // 1 at once without a converter.
    int DoSaveConverted(const char* path, CQoFig* fig, CQoConverter* converter);

    // By the kernel converter's extension: 4 SXF, 3 JW formats, 2 DWG or DXF, -999 any
    // other; 0 without a converter.
    static int GetFileType(CQoConverter* converter);
    // 0 native, 1 the own older CAD format, 2 to 4 by the converter; -1 none of these,
    // -2 a newer header, -3 old frame data without version, -4 a newer old version.
    int GetNativeFileType() const;
    int IsCanLoadConvert() const { return GetNativeFileType() >= 0 ? 1 : 0; }
    void SetZuCvFileHeader();

    // Single steps on the figure.
    // The line-end shapes of a new converter drawing, its header version, frame data,
    // extended attribute and character styles.
    void DoZuCadLoadInitFig();
    int DoLoadConvertElem();
    void DoReadOnly();
    void DoZuCadLoadGrid();
    int DoLoadConvertSheet();
    int DoSaveConvertSheet();
    void DoZuCadLoadLayer();
    void DoLoadMakeFrameData();
    // Layer scales turned into sheets: the elements of 1:1 layers onto a new first sheet,
    // those of a scaled layer onto the sheet of that scale (made when missing); every
    // layer ends 1:1.
    void DoLoadConvertLayer();
    void DoLoadConvertLineStyle();
    // The old format's frame block as the figure's frame information; the old format's
    // blocks are removed afterwards.
    void DoZuCadLoadExtraData();
    // Black and white element colours exchanged in one pass.
    void DoZuCadColor();
    // The drawing area moved to the origin: every sheet based at (-left, -bottom) and,
    // for a figure scale other than 1:1, given that scale uniformly.
    void DoLoadConvertArea();
    // 1 when the palette, the number of line styles or a line style's pattern differs
    // from a new converter drawing's.
    int IsFigIntLoadConvert() const;
    // The figure settings made anew around the drawing's elements, when they differ from a
    // new drawing's: the default palette (with keepColours, the colours the elements use
    // appended from 16 on), the converter's line styles, the drawing's pen widths.
    void DoLoadConvertFigInfo(int keepColours);
    // The same for an SXF drawing, always: its palette keeps the entries its elements use
    // and returns to the defaults elsewhere from 16 on.
    void DoSXFLoadConvertFigInfo();
    CZuCvSheet* FindSheetFraction(int xNum, int xDen, int yNum, int yDen) const;
    // The number of the style of that name, a copy added when missing; 0 when it cannot
    // be added.
    static int GetLineStyleNoAdd(CQoLineStyleCtrl* styles, CQoLineStyle* style);
    // A new active sheet of that name, 1:s1 by 1:(useS2 ? s2 : s1), holding the layout
    // paper's elements; nothing for an empty name.
    static void ZuCadConvert(CZuCvFig* fig, CString sheetName, int s1, int s2, int useS2);
    void DoZuCadLoadFigInt() {}
    void DoZuCadLoadSheet() {}
    void DoLoadConvertColorInfo() {}

private:
    // The elements set aside, the figure settings re-initialised, the palette given by
    // the rule, then the elements back.
    enum class PaletteRule { Defaults, DefaultsAndUsed, SxfUsed };
    void RebuildFigInfo(PaletteRule rule);

    CQoFig* m_pFig = nullptr;
    CQoSyncUI* m_pSyncUI = nullptr;
    int m_aScale[4] = {1, 1, 1, 1};
};
