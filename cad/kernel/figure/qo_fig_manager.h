// CQoFigManager: the kernel's one process-wide registry (qoGetFigManager): the table of
// open figures and the active figure, the converter list that plug-ins and the kernel
// fill, the file-kind registry built from it, and the entity processes (held by the
// entity-process registry of the element databases, which the manager's lookups answer
// from).
//
// It opens and saves figures through a converter or the kernel's own figure file
// (DoLoad, DoSave), loads converter plug-ins from a folder (LoadConverter), and splits a
// drawing read from a multi-space DWG/DXF file into one figure per space.
//
// The host's document side (documents, their views and windows) is not part of this
// system: those lookups answer null and 0.
//
// The figures it makes itself (Add) are made by the services of its kind, else by those it
// was made with. The process's manager is made by the kernel's start
// (services/kernel_start.h), of the kernel's class; a library over the kernel that needs
// figures of its own (the converter kernel) gives it its kind (FigManagerKind, below)
// through its start, whichever start came first.
//
// Single-threaded but for its kind; the process's manager lives from the kernel's start
// until the process ends, when every figure left in its table is deleted.
#pragma once

#include <atomic>
#include <vector>

#include "cad/kernel/dtb/qo_ptr_array.h"
#include "cad/kernel/figure/qo_conv_item.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/sync_ui.h"
#include "platform/mfc/array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoFig;
class CQoConverter;
class CQoEntityProc;
class CQoSubEntityProc;
class CWnd;
class CDocument;
class CFile;
class FigManagerKind;
struct HWND__;
using HWND = HWND__*;

class CQoFigManager : public CObject {
public:
    enum ConvMode { ConvLoad = 0, ConvSave = 1 };
    // The file-kind mask handed through to the file-kind registry.
    using FTypeFilter = unsigned long;

    explicit CQoFigManager(const FigServices& services);
    ~CQoFigManager() override;
    CQoFigManager(const CQoFigManager&) = delete;
    CQoFigManager& operator=(const CQoFigManager&) = delete;

    int InitInstance() { return 1; }
    // The services of the figures the manager makes: its kind's, else those it was made
    // with.
    const FigServices& GetServices() const;
    int ExitInstance() { return 1; }
    // The kind a library over the kernel gave the manager; null while it has none.
    const FigManagerKind* GetKind() const { return m_pKind.load(std::memory_order_acquire); }
    // The manager takes the kind when it has none: 1, and 1 when it has this one already;
    // 0 when it has another, which it keeps. Safe from any thread.
    int TakeKind(const FigManagerKind& kind);
    // Empties the file-kind registry and fills it from the converter list.
    void InitConvItemCtrl();
    CQoConvItemCtrl* GetConvItemCtrl() { return &m_ConvItemCtrl; }

    // ---- The figure table ----
    int GetCount() const { return static_cast<int>(m_aFigures.GetSize()); }
    // CInvalidArgException outside the table.
    CQoFig& operator[](int index) const;
    CQoFig* GetAt(int index) const;
    // By figure number: -1 / null when no figure has it.
    int GetIndex(int number) const;
    CQoFig* GetFig(int number) const;
    int GetIndex(const CQoFig* fig) const;
    // The first figure whose path names the same file; null for a null path.
    CQoFig* GetFig(const char* path) const;
    // The first figure with a view on the window; the active figure for a null window.
    // A host window (CWnd) is known by its handle (GetSafeHwnd).
    CQoFig* GetFig(HWND window) const;
    CQoFig* GetFig(CWnd* window) const;
    // The figure of the first of the host document's views that shows one; the active
    // figure for a null document.
    CQoFig* GetFig(CDocument* document) const;

    // A new figure (fig null: constructed here) under the number (negative: the lowest
    // free one of 0 to 0xFFFF); its index, -1 when the number is taken or none is free.
    // The table owns the figure from then on.
    int Add(CQoFig* fig, int number);
    // A new figure made as a copy of src.
    int Add(const CQoFig& src, int number);
    // fig takes the number and place of the entry at index, which is not deleted; 0 for a
    // bad index, a null fig or one already in the table.
    int SetAt(int index, CQoFig* fig);
    // Removes and deletes the entry; a negative index removes all (every father link
    // cleared first). 0 for an index past the end.
    int Remove(int index);
    int Remove(CQoFig* fig);

    // Makes the figure active and the kernel's error distance the figure's; 0 when no
    // figure has the number. SetActive(null) clears the active figure.
    int SetActive(int number);
    int SetActive(CQoFig* fig);
    CQoFig* GetActive() const;

    // The host's documents: none here.
    CDocument* GetOpenDocument(const char* path) const;
    CDocument* GetDocument(CQoFig* fig) const;
    int CloseChildAll(CQoFig* father);

    // ---- Converters ----
    // Every converter in list order; the count.
    int GetConverter(CObArray& out) const;
    // By exact class name; null when none.
    CQoConverter* GetConverter(const char* className) const;
    // The first converter that claims the path: the registry's entries by name (pass 0),
    // then by contents (pass 1), then the whole list the same way. Null for no path. Only
    // converters that serve the mode here are asked (ServesMode).
    CQoConverter* FindConverter(ConvMode mode, const char* path);
    // Every converter of the list that accepts the path by its contents; the count.
    int FindConverter(ConvMode mode, const char* path, CObArray& out);
    // Whether the converter loads (or saves) for this manager: every converter that
    // claims a file does, unless the manager's kind narrows it (a library that uses a
    // converter in one direction only).
    int ServesMode(const CQoConverter* converter, ConvMode mode) const;
    // 1 when the path has the own figure-file extension (*out null) or a converter claims
    // it by its name (*out that converter); the file is not opened.
    int IsFigFile(const char* path, ConvMode mode, CQoConverter** out);
    // The file-dialog filter of the kinds that load (mode 0) or save (1); 0 when none.
    int GetBrowserFilterString(CString& filter, ConvMode mode, CObArray* items,
                               FTypeFilter ftype);
    // Loads the plug-ins of the folder (and its sub-folders when recursive); refused
    // plug-ins are appended to the report, one line each per pass. The number of
    // converters registered during the scan.
    int LoadConverter(const char* folder, int recursive, CString* report);

    // Called by the converter base: the list is in order of registration.
    void AddConverter(CQoConverter* converter);
    void RemoveConverter(CQoConverter* converter);
    std::vector<CQoConverter*>& RefConverters() { return m_aConverters; }

    // ---- Load and save ----
    // 1 when read. The given converter is used only for the stream form; otherwise the
    // converter that claims the path, else the figure file when its head is one.
    // Failures log "図面読み込み 異常終了" through sync.
    int DoLoad(const char* path, CQoFig* fig, CQoConverter* converter, CQoSyncUI* sync);
    // The stream form: the figure read from an open file (the converter, when given,
    // reads displayPath instead); the figure's path becomes displayPath.
    int DoLoad(CFile& file, const char* displayPath, CQoFig* fig, CQoConverter* converter,
               CQoSyncUI* sync);
    // 1 when written, through the converter or, without one, as the figure file. Failures
    // log "図面書き出し 異常終了" through sync.
    int DoSave(const char* path, CQoFig* fig, CQoConverter* converter, CQoSyncUI* sync,
               const char* eventText);
    // One new figure per paper space (and the model space, last) of a figure read from a
    // multi-space DWG/DXF file, appended to figures (which the caller owns); the count
    // of figures, 0 for a figure that is none, -1 for null.
    int DivideFigPerDtb(CQoFig* fig, CObArray& figures);

    // ---- Entity processes ----
    CQoEntityProc* GetEntityProc(const char* className);
    CQoSubEntityProc* GetSubEntityProc(const char* className);
    int GetEntityProc(CObArray& out);
    int GetSubEntityProc(CObArray& out);
    CQoEntityProc* SetSuperEntityProc(CQoEntityProc* proc);
    CQoEntityProc* GetSuperEntityProc() const;
    // Class names or wildcard patterns that the lookups must not return.
    CStringList& RefExclusionList();

private:
    int LoadConverterSub(const char* folder, int recursive, CString* report);

    const FigServices* m_pServices;
    std::atomic<const FigManagerKind*> m_pKind{nullptr};
    int m_nActive = -1;
    CQoPtrArray<CQoFig, int> m_aFigures{0};
    std::vector<CQoConverter*> m_aConverters;
    CQoConvItemCtrl m_ConvItemCtrl;
};

// What a library over the kernel makes of the process's manager when it needs figures of
// its own (the converter kernel's drawings): the services the manager makes its figures
// with, and the directions in which its converters serve. The library's start gives it to
// the manager (qoStartKernel), whichever start of the process came first, so the manager
// stays one object and no reference to it goes stale; the figures made before keep the
// services they were made with. A kind lives as long as the process: the libraries are
// loaded never to be unmapped.
class FigManagerKind {
public:
    // What the kind makes, named in the start's message when another kind came first.
    virtual const char* GetKindName() const = 0;
    virtual const FigServices& GetServices() const = 0;
    virtual int ServesMode(const CQoConverter* converter, CQoFigManager::ConvMode mode) const = 0;

protected:
    constexpr FigManagerKind() = default;
    ~FigManagerKind() = default;
    FigManagerKind(const FigManagerKind&) = default;
    FigManagerKind& operator=(const FigManagerKind&) = default;
};

// The process's manager, made by the kernel's start, which every program's main and every
// plug-in's load calls before anything of the kernel is used. Asked for before the start,
// which is a fault of the program, it ends the process with a message that says so.
CQoFigManager& qoGetFigManager();
// The process's manager once the kernel has started, else null (nothing is made).
CQoFigManager* qoFindFigManager();
// The kernel's start hands the process's manager down here: the first call makes it with
// the services, takes over the converters made before it (those of the libraries a program
// links), in the order they were made, and keeps it until the process ends; a later call
// makes nothing. The process's manager either way.
CQoFigManager& qoHandDownFigManager(const FigServices& services);
// Called by the converter base: a converter joins the process's manager's list, or, made
// before the kernel's start, the converters the manager takes over at the start; and
// leaves it again.
void qoEnlistConverter(CQoConverter* converter);
void qoWithdrawConverter(CQoConverter* converter);
// The active figure of the manager; null without one.
CQoFig* qoGetFigActive();
