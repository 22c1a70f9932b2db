// FigHost: the figure as the objects below it see it. The element databases, their
// records, the undo history and the figure bases sit under the figure document (it owns
// them), so they cannot name its class; the figure implements this interface and hands
// itself down as their host when it makes or binds them (CQoFigBase::SetFig).
//
// The settings, layer and style calls answer for the figure's own settings and tables;
// each says what it answers while the figure has none.
#pragma once

#include <cstdint>
#include <string>

#include "cad/kernel/dtb/qo_layer_rules.h"

struct ChrInfo;
struct ColorInfo;
struct DPoint;
struct DtbRecord;
struct PntAttr;
class CQoCharStyleCtrl;
class CQoDtb;
class CQoDtbCtrl;
class CQoDtbRecord;
class CString;
class CQoElemMask;
class CQoExtraData;
class CQoExtraDataCtrl;
class CQoFig;
class CQoFigInt;
class CQoFontStyleCtrl;
class CQoLayerCtrl;
class CQoLineStyleCtrl;
class CQoTipInfoCtrl;
class CQoUndoCtrl;
class CQoUserLogCtrl;
class CQoViewCtrl;
class DtbViews;

class FigHost {
public:
    // ---- The figure ----
    // The figure document itself, for the floors above that hold it as one.
    virtual CQoFig* GetFigure() = 0;
    virtual int GetNo() const = 0;
    virtual const char* GetPathName() const = 0;
    virtual std::uint32_t GetModifiedCount() const = 0;
    virtual void SetModifiedCount(std::uint32_t count) = 0;
    // Non-zero counts one modification more, zero clears the count.
    virtual void SetModifiedFlag(int on) = 0;
    virtual int IsModified() const = 0;
    virtual CQoFigInt* GetFigInt() const = 0;
    virtual CQoDtbCtrl* GetDtbCtrl() const = 0;
    virtual CQoViewCtrl* GetViewCtrl() const = 0;
    virtual CQoLayerCtrl* GetLayerCtrl() const = 0;
    virtual CQoCharStyleCtrl* GetCharStyleCtrl() const = 0;
    virtual CQoUserLogCtrl* GetUserLogCtrl() const = 0;
    virtual CQoExtraDataCtrl* GetExtraDataCtrl() const = 0;
    virtual CQoLineStyleCtrl* GetLineStyleCtrl() const = 0;
    virtual CQoFontStyleCtrl* GetFontStyleCtrl() const = 0;
    virtual CQoUndoCtrl* GetUndoCtrl() const = 0;
    virtual CQoTipInfoCtrl* GetTipInfoCtrl() const = 0;
    // The figure's views as the databases and the undo history draw on them; null when the
    // figure has none.
    virtual DtbViews* GetDtbViews() const = 0;
    // The figure's own makers of databases and extra-data blocks (its services' classes);
    // the caller owns what is made.
    virtual CQoDtb* NewDtb() const = 0;
    virtual CQoDtb* NewDtb(const char* name) const = 0;
    virtual CQoExtraData* NewExtraData() const = 0;
    virtual CQoExtraData* NewExtraData(const CQoExtraData& src) const = 0;

    // ---- Its settings (none: the answer given) ----
    // The record's segment map on the sheet, its geometry taken at the layer's scale (a
    // negative layer: as it is); 0 for kinds without one.
    virtual std::uint16_t GetSegmap(const DtbRecord* rec, int layer) const = 0;
    // null
    virtual ColorInfo* GetColorInfo() const = 0;
    // The element filter block of the drawing information (an ElemMask's bytes); null.
    virtual void* GetDrawElemMask() const = 0;
    // null
    virtual CQoElemMask* GetDrawMask() const = 0;
    // The palette index of a system colour code (see CQoFigInt::GetSystemColor); 0.
    virtual int GetSystemColor(int code) const = 0;
    // 1 and the current point attribute in *out; 0, *out untouched.
    virtual int GetPointAttr(PntAttr* out) const = 0;
    // 1 and the figure's error distance in *out; 0, *out untouched.
    virtual int GetErrorDist(double* out) const = 0;
    // 1 and the drawing unit of the sheet in *out; 0, *out untouched.
    virtual int GetUnit(double* out) const = 0;

    // ---- Its layers (no layer table: the answer given) ----
    // (1, 1)
    virtual QoLayerScale GetLayerScale(int layer) const = 0;
    // 1
    virtual int IsLayerActive(int layer) const = 0;
    // 1 and the layer's rules, or 0 when the table has no such layer; 0.
    virtual int GetLayerRules(int layer, QoLayerRules* out) const = 0;

    // ---- Its styles ----
    // 1 when the figure's character style of that number still describes the text layout;
    // 0, also without a style table.
    virtual int CharStyleMatches(int styleNo, const ChrInfo* info) const = 0;
    // 1 and the whole text layout of the figure's character style of that number in *out;
    // 0 (*out untouched) without a style table, for a number of 0 or less or a missing style.
    virtual int GetCharStyleInfo(int styleNo, ChrInfo* out) const = 0;
    // Marks the entry of that number used in a table of the figure's kind (the one whose
    // marks are being taken, not always the figure's own), when it has one.
    virtual void UseLineStyle(CQoLineStyleCtrl& styles, int styleNo) const = 0;
    virtual void UseCharStyle(CQoCharStyleCtrl& styles, int styleNo) const = 0;
    virtual void UseFontStyle(CQoFontStyleCtrl& styles, int styleNo) const = 0;
    virtual void UseTipInfo(CQoTipInfoCtrl& tips, int tipNo) const = 0;

    // ---- Its texts ----
    // The four corners of a text laid out by the floors above (the figure's services: as
    // the element search lays it out) at its base point times the scale; 1, or 0 when it
    // cannot be laid out. The texts of records without a host: text_outline.h.
    virtual int GetTextOutline(const DPoint* scale, const DPoint* base, const ChrInfo* info,
                               const char* text, DPoint corners[4]) const = 0;
    // The code page of the figure's font style of that number; 0 without one.
    virtual int GetFontStyleCodePage(int styleNo) const = 0;
    // The code page of the figure's settings; 0 without settings.
    virtual int GetFigCodePage() const = 0;
    // The text converted by the figure's settings with the code page and flags into *out:
    // 1, or 0 (*out untouched) without settings.
    virtual int FigToWideString(const char* text, int codePage, unsigned long flags,
                                std::u16string* out) const = 0;
    virtual int FigToMBCSString(const char16_t* text, int codePage, unsigned long flags,
                                CString* out) const = 0;

    // ---- Its hatchings ----
    // The definition block of a hatching node as the hatching reads it (flag: its
    // attribute group too), inside the record's own buffer: the version, then the
    // parameter, whose first word is the kind. Null when it cannot be read.
    virtual void* GetHatchInfo(const CQoDtbRecord* record, int flag) const = 0;

protected:
    FigHost() = default;
    FigHost(const FigHost&) = default;
    FigHost& operator=(const FigHost&) = default;
    ~FigHost() = default;
};
