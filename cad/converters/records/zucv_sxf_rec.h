// Bridges to the SXF attribute model: CZuCvSxfMarker reads and writes the SXF marker form
// of a point element through the SXF library's automation object "AutQoSxfMarker",
// reached by member names; CZuCvSxfDefSymbolRec is the converter view of an externally
// defined SXF symbol (a point whose extended attribute "CQoSxfUndefSymbolProc" holds the
// symbol's 320-byte parameter block).
#pragma once

#include <cstdint>

#include "cad/convkernel/entity/zucv_record.h"
#include "platform/com/dispatch_driver.h"

inline constexpr char kQoSxfUndefSymbolProc[] = "CQoSxfUndefSymbolProc";

// Stored by the SXF side; the symbol name is a zero-terminated text at offset 12.
struct ZuCvExternally_Defined_Symbol_StructDF {
    std::uint8_t Bytes[320];
};
static_assert(sizeof(ZuCvExternally_Defined_Symbol_StructDF) == 320);

class CZuCvSxfMarker : public COleDispatchDriver {
public:
    // A new marker object of the SXF library; holds none when the library has not
    // registered it.
    CZuCvSxfMarker();
    CZuCvSxfMarker(const CZuCvSxfMarker&) = default;
    CZuCvSxfMarker& operator=(const CZuCvSxfMarker&) = default;
    ~CZuCvSxfMarker() override = default;

    // Getters give 0 and setters do nothing for a name the object does not know.
    int GetType() const;
    void SetType(int type) const;
    double GetScale() const;
    void SetScale(double scale) const;
    double GetAngle() const;
    void SetAngle(double angle) const;
    int GetLayNo() const;
    void SetLayNo(int layer) const;
    int GetPen() const;
    void SetPen(int pen) const;
    int GetColorNo() const;
    void SetColorNo(int color) const;
    // "x" and "y"; the zero point (or nothing set) unless both are known.
    DPoint GetBase() const;
    void SetBase(const DPoint& base) const;

    int Attach(platform::com::IDispatch* record) const;
    // The record travels as a record automation object referring to it (never as a raw
    // address); the record must outlive the attachment.
    int Attach(CQoDtbRecord* record) const;
    // The attached object handed back, with its reference; null when none.
    platform::com::IDispatch* Detach() const;
    int InitMarker() const;
    int IsMarker() const;

    // Point styles 16 to 23 and SXF marker types each way; style 24 (square with plus)
    // has no SXF type and becomes 0, which comes back as 17: the loss is logged.
    static int TranslateSxfType(int pointStyle);
    static int TranslateZuCvType(int sxfType);

private:
    int GetInt(const char* name) const;
    double GetDouble(const char* name) const;
    void Put(const char* name, const platform::com::VARIANT& value) const;
    int CallBool(const char* name, std::vector<platform::com::VARIANT> args = {}) const;
};

class CZuCvSxfDefSymbolRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CZuCvSxfDefSymbolRec() = default;
    ~CZuCvSxfDefSymbolRec() override = default;

    // Condition bit 0x40 and data type 214; no block of its own. 1.
    int SetInitRecData();
    int InitZuCvRecord();
    int IsZuCvSxfDefSymbolRec() const;
    // A copy of the stored block; all zero unless it has exactly 320 bytes.
    ZuCvExternally_Defined_Symbol_StructDF GetData() const;
};
