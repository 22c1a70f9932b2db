// CQoFig: one open drawing, the owner of its settings and of the ten controllers that hold
// its element databases, views, layers, styles, line-end shapes, user log, extra data and
// undo history. The controllers reach one another through the figure.
//
// The figure is the host of the objects below it (FigHost): it hands itself to its
// controllers and databases when it makes them, and they ask it for its parts, settings,
// layers and styles. It is made with the services of the floors above it (FigServices):
// its view controller comes from them, and its views are held as FigViews.
//
// A figure made with a number creates its controllers and the database "STANDARD DTB";
// derived kernels may install controllers of their own classes through the setters,
// which replace the pointer only. The figure's own file is read and written by Load,
// Save and Serialize; the lock is a read handle on that file that keeps other processes
// from writing it (a share-mode open, see platform/files/share_lock.h).
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/figure/fig_services.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win/types.h"

class CArchive;
class CFile;
struct HDC__;
struct HBITMAP__;
class CStringArray;
class CQoSyncUI;
struct FigCtrl;
class CQoFigInt;
class CQoDtbCtrl;
class CQoViewCtrl;
class CQoLayerCtrl;
class CQoLineStyleCtrl;
class CQoCharStyleCtrl;
class CQoFontStyleCtrl;
class CQoUserLogCtrl;
class CQoExtraDataCtrl;
class CQoUndoCtrl;
class CQoTipInfoCtrl;
class CQoConverter;
class FigServices;
class FigViews;

// The figure file's head (FigCtrl and its 2526-byte body) and the format versions.
inline constexpr unsigned kFigFileHeadSize = 2558;
// Bytes of the file searched for a protect header in front of the archive.
inline constexpr unsigned kFigProtectSearchSize = 512;
// Position in the archive of the u32 that names the thumbnail block's file position.
inline constexpr unsigned kFigThumbnailPosOffset = 2542;

class CQoFig : public CObject, public FigHost {
    VT_DECLARE_DYNCREATE(CQoFig)

public:
    // 0 no figure file in progress; 1 written by Save, or read from a file with a protect
    // header; 2 read from a file without one.
    enum StreamType : int { StreamNone = 0, StreamProtect = 1, StreamPlain = 2 };

    // Copy bits: each selects one part of the figure (the undo controller is always rebound).
    enum : unsigned {
        CopyPath = 0x1,
        CopyFigInt = 0x10,
        CopyDtb = 0x20,
        CopyView = 0x40,
        CopyLayer = 0x80,
        CopyLineStyle = 0x100,
        CopyCharStyle = 0x200,
        CopyFontStyle = 0x400,
        CopyUserLog = 0x1000,
        CopyExtraData = 0x2000,
        CopyFather = 0x8000,
        CopyTipInfo = 0x10000,
        CopyAll = 0xFFFFFFFFu,
        CopySplit = 0x10790,  // settings, layers, line, character and font styles, line ends
    };

    // Builds the controllers and "STANDARD DTB"; -1 for a figure that no manager holds. The
    // services stay the figure's for its life.
    explicit CQoFig(int number, const FigServices& services);
    // A figure with number -1, src's services and its own controllers, then Copy (src,
    // all bits).
    CQoFig(const CQoFig& src);
    // The same with the services given (a figure of another kind copied).
    CQoFig(const CQoFig& src, const FigServices& services);
    CQoFig& operator=(const CQoFig& src);
    ~CQoFig() override;

    // The figure file's archive: settings block, then the controllers' blocks.
    void Serialize(CArchive& ar) override;
    virtual void Copy(const CQoFig& src, unsigned flags);
    // A new figure (number -1, with this one's services) with the selected parts of this
    // one; the caller owns it.
    virtual CQoFig* Duplicate(unsigned flags);
    // 1 when the figure file was read; 0 clears the figure's path.
    virtual int Load(const char* path, int lock, int readOnly);
    // 1 when the file was written whole. The file is written beside the target and moved
    // over it, so a failed save leaves the old file as it was.
    virtual int Save(const char* path, int setPath, const char* eventText);
    virtual int LoadTemplate(const char* path);
    virtual void InitTemplate(const char* path);

    // Reads the figure from an open file (the figure manager's stream form): from the
    // file's start, no protect header, no event text; the path used is the file's own.
    int Load(CFile& file, int lock, int readOnly);

    // A figure file: 2558 head bytes, "Quask" and a readable version, found at the start or
    // behind a protect header; the head is copied to out when it is not null.
    static int IsKindFig(const char* path, FigCtrl* out);
    // Offset of the archive in a file's first bytes: behind a protect header when one is
    // there (and the archive's head follows it), else 0.
    static unsigned FindArchiveStart(const unsigned char* head, unsigned size);

    int GetNo() const final { return m_iNo; }
    // The figure manager numbers the figures it holds.
    void SetNo(int number) { m_iNo = number; }
    const char* GetPathName() const final { return m_strPathName; }
    void SetPathName(const char* path);
    CQoFigInt* GetFigInt() const final { return m_pFigInt; }
    CQoDtbCtrl* GetDtbCtrl() const final { return m_pDtbCtrl; }
    CQoViewCtrl* GetViewCtrl() const final { return m_pViewCtrl; }
    CQoLayerCtrl* GetLayerCtrl() const final { return m_pLayerCtrl; }
    CQoLineStyleCtrl* GetLineStyleCtrl() const final { return m_pLineStyleCtrl; }
    CQoCharStyleCtrl* GetCharStyleCtrl() const final { return m_pCharStyleCtrl; }
    CQoFontStyleCtrl* GetFontStyleCtrl() const final { return m_pFontStyleCtrl; }
    CQoUserLogCtrl* GetUserLogCtrl() const final { return m_pUserLogCtrl; }
    CQoExtraDataCtrl* GetExtraDataCtrl() const final { return m_pExtraDataCtrl; }
    CQoUndoCtrl* GetUndoCtrl() const final { return m_pUndoCtrl; }
    CQoTipInfoCtrl* GetTipInfoCtrl() const final { return m_pTipInfoCtrl; }
    CQoConverter* GetConverter() const { return m_pConverter; }
    const FigServices& GetServices() const { return *m_pServices; }
    CQoDtb* NewDtb() const final;
    CQoDtb* NewDtb(const char* name) const final;
    CQoExtraData* NewExtraData() const final;
    CQoExtraData* NewExtraData(const CQoExtraData& src) const final;
    // The view controller as the figure holds it; null without one.
    FigViews* GetViews() const { return m_pViews; }
    // The setters replace the pointer only: the old object is neither deleted nor rebound.
    void SetFigInt(CQoFigInt* p) { m_pFigInt = p; }
    void SetDtbCtrl(CQoDtbCtrl* p) { m_pDtbCtrl = p; }
    void SetViewCtrl(FigViews* p);
    void SetLayerCtrl(CQoLayerCtrl* p) { m_pLayerCtrl = p; }
    void SetLineStyleCtrl(CQoLineStyleCtrl* p) { m_pLineStyleCtrl = p; }
    void SetCharStyleCtrl(CQoCharStyleCtrl* p) { m_pCharStyleCtrl = p; }
    void SetFontStyleCtrl(CQoFontStyleCtrl* p) { m_pFontStyleCtrl = p; }
    void SetUserLogCtrl(CQoUserLogCtrl* p) { m_pUserLogCtrl = p; }
    void SetExtraDataCtrl(CQoExtraDataCtrl* p) { m_pExtraDataCtrl = p; }
    void SetUndoCtrl(CQoUndoCtrl* p) { m_pUndoCtrl = p; }
    void SetTipInfoCtrl(CQoTipInfoCtrl* p) { m_pTipInfoCtrl = p; }
    void SetConverter(CQoConverter* p) { m_pConverter = p; }

    int IsLocked() const { return m_hLock >= 0 ? 1 : 0; }
    // 1 when the lock state now is the one asked for.
    int SetLock(int lock);
    int IsReadOnly() const { return m_iReadOnly; }
    void SetReadOnly(int value);

    // Non-zero counts one modification more, zero clears the count.
    void SetModifiedFlag(int on) final {
        if (on != 0)
            ++m_modified.count;
        else
            m_modified.count = 0;
    }
    int IsModified() const final { return m_modified.count != 0 ? 1 : 0; }
    void SetModifiedCount(std::uint32_t count) final { m_modified.count = count; }
    std::uint32_t GetModifiedCount() const final { return m_modified.count; }

    // Father link: kind 0 none, 1 and 3 a part placed as an arrange node of the father,
    // 2 a line-end shape of the father.
    void SetFigFather(CQoFig* father, int dtbNo, std::uint32_t recNo, int kind);
    CQoFig* GetFigFather(int* dtbNo, std::uint32_t* recNo, int* kind) const;
    int GetChildCount() const { return m_iChildCount; }
    CQoFig* GetTopLevelParent() const;
    // Writes this figure back into its father: 0, or 1000 to 1003 when it cannot.
    int DoUpdateFather(int recurse, int clearModified);

    StreamType GetStreamType() const { return m_nStreamType; }
    void SetStreamType(StreamType type) { m_nStreamType = type; }
    // The text handed to the load and save events while Load or Save runs; null otherwise.
    const char* GetEventText() const { return m_pEventText; }

    // The figure's own temporary folder with a trailing separator, empty when it does not
    // exist (create non-zero makes it).
    CString GetFigTempFolder(int create) const;
    platform::win::FILETIME GetFigID();

    // Draws the figure into a device context through a temporary view (the device layer
    // here is the HDC): bit 0 of flags colour, else black on white; with 0xA5A5 in the
    // high half the low bits are options (0x2 the active view's area, 0x4 no frame, 0x8
    // no origin, 0x10 no background). The element drawing's result.
    int Preview(HDC__* dc, const platform::win::RECT* rect, int flags, CQoSyncUI* sync);
    HBITMAP__* GetPreviewImage(HDC__* dc, const platform::win::RECT* rect, int colour);
    // Appends the linked image files and the attribute file beside an SXF file; -1.
    int GetLinkedFiles(unsigned flags, CStringArray& files) const;

    // All live figures in order of construction (CQoFig*), unless m_bNotUseLstFig is set:
    // then figures are neither entered nor looked up. Process-wide, unguarded.
    static CPtrList m_lstFig;
    static int m_bNotUseLstFig;

protected:
    struct NoControllers {};
    // A figure without controllers, for derived figures that install their own (test
    // figures holding them as members).
    explicit CQoFig(NoControllers, const FigServices& services);

    // ---- As the host of the objects below it (the rest of FigHost is public above) ----
    CQoFig* GetFigure() final { return this; }
    // The view controller; a test figure may answer with views of its own.
    DtbViews* GetDtbViews() const override;
    std::uint16_t GetSegmap(const DtbRecord* rec, int layer) const override;
    ColorInfo* GetColorInfo() const override;
    void* GetDrawElemMask() const override;
    CQoElemMask* GetDrawMask() const override;
    int GetSystemColor(int code) const override;
    int GetPointAttr(PntAttr* out) const override;
    int GetErrorDist(double* out) const override;
    int GetUnit(double* out) const override;
    QoLayerScale GetLayerScale(int layer) const override;
    int IsLayerActive(int layer) const override;
    int GetLayerRules(int layer, QoLayerRules* out) const override;
    int CharStyleMatches(int styleNo, const ChrInfo* info) const override;
    int GetCharStyleInfo(int styleNo, ChrInfo* out) const override;
    void UseLineStyle(CQoLineStyleCtrl& styles, int styleNo) const override;
    void UseCharStyle(CQoCharStyleCtrl& styles, int styleNo) const override;
    void UseFontStyle(CQoFontStyleCtrl& styles, int styleNo) const override;
    void UseTipInfo(CQoTipInfoCtrl& tips, int tipNo) const override;
    // The services' layout of a text (FigServices::TextOutline).
    int GetTextOutline(const DPoint* scale, const DPoint* base, const ChrInfo* info,
                       const char* text, DPoint corners[4]) const override;
    int GetFontStyleCodePage(int styleNo) const override;
    int GetFigCodePage() const override;
    int FigToWideString(const char* text, int codePage, unsigned long flags,
                        std::u16string* out) const override;
    int FigToMBCSString(const char16_t* text, int codePage, unsigned long flags,
                        CString* out) const override;
    // The services' hatching (FigServices::GetHatchInfo).
    void* GetHatchInfo(const CQoDtbRecord* record, int flag) const override;

    void CreateControllers();
    void DeleteControllers();
    void RaiseEvents(int kind, long arg, const char* data);
    int ReadArchive(CFile& file, StreamType type);
    // A part placed as an arrange node (link kinds 1 and 3) writes its definition and,
    // the first time, its placement into the father; 0, or 1000 to 1002.
    int UpdatePlacedFather(int clearModified);

    int m_iNo = -1;
    CString m_strPathName;
    int m_iReadOnly = 0;
    int m_hLock = -1;  // file descriptor of the lock, -1 when not locked
    platform::win::FILETIME m_FigID{};
    CQoConverter* m_pConverter = nullptr;
    const FigServices* m_pServices;
    CQoFigInt* m_pFigInt = nullptr;
    CQoDtbCtrl* m_pDtbCtrl = nullptr;
    // The view controller, as the figure holds it and as the floors above take it.
    FigViews* m_pViews = nullptr;
    CQoViewCtrl* m_pViewCtrl = nullptr;
    CQoLayerCtrl* m_pLayerCtrl = nullptr;
    CQoLineStyleCtrl* m_pLineStyleCtrl = nullptr;
    CQoCharStyleCtrl* m_pCharStyleCtrl = nullptr;
    CQoFontStyleCtrl* m_pFontStyleCtrl = nullptr;
    CQoUserLogCtrl* m_pUserLogCtrl = nullptr;
    CQoExtraDataCtrl* m_pExtraDataCtrl = nullptr;
    CQoUndoCtrl* m_pUndoCtrl = nullptr;
    CQoTipInfoCtrl* m_pTipInfoCtrl = nullptr;
    int m_iChildCount = 0;
    CQoFig* m_pFather = nullptr;
    int m_iFatherDtbNo = 0;
    std::uint32_t m_dwFatherRecNo = 0;
    int m_iLinkKind = 0;
    StreamType m_nStreamType = StreamNone;
    const char* m_pEventText = nullptr;
    // Counted for every record written, on a record writer's thread where a converter
    // has one: on a cache line of its own, which the controller pointers that the
    // reading thread takes meanwhile do not share.
    struct alignas(64) ModifiedCount {
        std::uint32_t count = 0;
    } m_modified;
};

// Sets the figure's stream type for the time of a figure-file operation, unless an outer
// operation already set one.
class CQoSettingFigStream {
public:
    CQoSettingFigStream(CQoFig* fig, CQoFig::StreamType type);
    CQoSettingFigStream(const CQoSettingFigStream&) = default;
    CQoSettingFigStream& operator=(const CQoSettingFigStream&) = default;
    virtual ~CQoSettingFigStream() { Flush(); }
    // Puts the previous type back when the figure still has the one set here.
    void Flush();

private:
    CQoFig* m_pFig = nullptr;
    CQoFig::StreamType m_nType = CQoFig::StreamNone;
    CQoFig::StreamType m_nOldType = CQoFig::StreamNone;
};

// A copy of an entry of a figure's tables (a layer, a style, a line-end shape, a log
// entry), made by the figure's services so that it is of the figure's classes; a table
// bound to no figure keeps a copy of the entry's own class, as the kernel's services make.
template <class Entry>
Entry* NewEntryCopy(const CQoFig* fig, const Entry& src, Entry* (FigServices::*make)(const Entry&) const) {
    return fig != nullptr ? (fig->GetServices().*make)(src) : new Entry(src);
}
