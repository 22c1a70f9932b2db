// Figure converters: the converter kernel's second stage on top of a kernel format
// converter. After a load it turns the kernel figure into a converter figure (sheets,
// layers, palette, line styles, char styles, pen widths, converter records); around a
// save it prepares the figure and finishes it. Concrete figure converters register
// themselves with the figure-converter manager when they are made; the dispatcher hands
// each load and save to the first registered one that can convert the figure.
#pragma once

#include "cad/kernel/calc/records.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/geom/sync_ui.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CDtRect;
class CQoDtbRecord;
class CQoFig;
class CWnd;
class CZuCvFig;

// A drawing scale: 1 and 100 for 1:100, 50 and 1 for 50:1.
struct Scale {
    int Numerator = 1;
    int Denominator = 1;
};

class CZuCvCustomFigConv : public virtual CObject {
    VT_DECLARE_DYNAMIC(CZuCvCustomFigConv)

public:
    CZuCvCustomFigConv() = default;
    ~CZuCvCustomFigConv() override = default;

    virtual int DoLoadConvert(CQoFig& fig) = 0;
    virtual int DoSaveConvert(const char* path, CQoFig& fig, CQoConverter& converter) = 0;
    virtual int DoSaveConverted(const char*, CQoFig&, CQoConverter&) { return 1; }
    virtual CString GetFileExtString() const = 0;
    // 1 when the file does not exist or the user lets it be overwritten.
    virtual int CheckSaveOverWrite(CQoFig& fig, CQoConverter& converter, const char* path);
    virtual void GetSaveFileList(CQoFig& fig, const char* path, CQoConverter& converter, CStringList* list);
    virtual int IsPropertyEnable(CQoConverter& converter) const { return converter.IsPropertyEnable(); }
    virtual int DoProperty(CQoConverter&, CWnd*, int) { return 0; }
    virtual int IsZuCvPropertyEnable(CQoConverter&) const { return 0; }
    virtual int DoZuCvProperty(CQoConverter&, CWnd*, int) { return 0; }
    virtual int LoadSettings() { return 0; }
    virtual int SaveSettings() { return 0; }
    virtual CString GetSaveFileTypeString(CQoConverter&) { return CString(); }
    virtual int InitializeSetting() { return 1; }

    CQoSyncUI* GetSyncUI() const { return m_pSyncUI; }
    void SetSyncUI(CQoSyncUI* sync) { m_pSyncUI = sync; }
    // The nearest of the standard scales for the extent on the paper (A1 by default, laid
    // as the extent lies). 1.
    int GetNearScale(const CDtRect& rect, const DPoint* paper, Scale& scale) const;

private:
    CQoSyncUI* m_pSyncUI = nullptr;
};

class CZuCvCustomFigConverter : public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNAMIC(CZuCvCustomFigConverter)

public:
    // Registers the converter with the figure-converter manager; destruction does not
    // unregister it.
    CZuCvCustomFigConverter();
    ~CZuCvCustomFigConverter() override = default;

    // The steps of a load conversion, each overridable; src is the loaded kernel figure,
    // dst the converter figure being built.
    virtual int InitZuCvFig(CQoFig& src, CZuCvFig& dst);
    virtual int InitZuCvLayer(CQoFig& src, CZuCvFig& dst);
    virtual void InitDimInfo(CQoFig& src, CZuCvFig& dst);
    virtual void InitColorPalette(CQoFig& src, CZuCvFig& dst);
    virtual void InitLineStyles(CQoFig& src, CZuCvFig& dst);
    virtual void InitPenWidth(CQoFig& src, CZuCvFig& dst);
    virtual void InitCharStyle(CQoFig& src, CZuCvFig& dst);
    virtual void InitGridInfo(CQoFig&, CZuCvFig&) {}
    virtual void InitSysPenInfo(CQoFig& src, CZuCvFig& dst);
    virtual void InitFigInfo(CQoFig& src, CZuCvFig& dst);
    // The parts of InitFigInfo: the source's settings brought to unit 1 and copied into
    // the target; the dimension, palette, line-style, pen, char-style, grid and system-pen
    // steps in that order.
    void CopyFigIntAtUnit(CQoFig& src, CZuCvFig& dst);
    void RunFigInfoSteps(CQoFig& src, CZuCvFig& dst);
    virtual int CopyZuCvConverter(CQoFig& src, CZuCvFig& dst);
    virtual int SetDrawOrderRecords(CQoFig& fig);
    virtual void MoveBackElemOrderPicture(CQoFig& fig);
    virtual int CanConvert(CQoFig& fig, CQoConverter* converter) = 0;

    // The first entry of exactly that colour; 1 when found.
    static int FindPalletteIndex(unsigned long* palette, unsigned long colour, int* index);
    // The colour's entry, marked used: found, or with add the first unmarked entry from 16
    // that takes it; -1 when it cannot be placed.
    static int GetPalleteIndex(unsigned long* palette, int* used, unsigned long colour, int add);

    // Every record of every database whose line style is from[i] takes to[i] (the first
    // i that matches); dimensions keep theirs. The loop's result.
    static int ConvertLineStyleNo(CQoFig& fig, int* from, int* to, int count);
    static int ConvertLineStyleNoCallBack(std::uint32_t flags, CQoDtbRecord* rec, long data);
    // A record-loop step: an area-control hatching of a road figure name whose class is an
    // area gets the road colour as its opaque solid fill (transparency 127); any other
    // area-control hatching the colour of its first boundary, not painted. The record is
    // updated in its database. 1 for every record. (Built with the road check.)
    static int pSetAreaControlFillColorLoopFunc(std::uint32_t flags, CQoDtbRecord* rec, long data);

    POSITION GetPosition() const { return m_Position; }

private:
    POSITION m_Position = nullptr;
};

// Hands each load and save to the figure converter that applies. Made for one load or
// save; with the switch on it keeps the sheets' sub-entity processing enabled meanwhile.
class CZuCvFigConverter : public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNAMIC(CZuCvFigConverter)

public:
    explicit CZuCvFigConverter(int subEntity = 1);
    ~CZuCvFigConverter() override;
    CZuCvFigConverter(const CZuCvFigConverter&) = delete;
    CZuCvFigConverter& operator=(const CZuCvFigConverter&) = delete;

    int DoLoadConvert(CQoFig& fig) override;
    int DoSaveConvert(const char* path, CQoFig& fig, CQoConverter& converter) override;
    int DoSaveConverted(const char* path, CQoFig& fig, CQoConverter& converter) override;
    CString GetFileExtString() const override { return CString(); }

protected:
    CZuCvCustomFigConverter* GetFigConv(CQoFig& fig, CQoConverter* converter);

private:
    int m_bSubEntity;
};
