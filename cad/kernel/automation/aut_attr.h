// Byte-level access to data the kernel stores without reading it: the data of an
// attribute element, a record's extended attribute with its named sub-entries, and (in
// aut_attr_extra.h) a figure's extra-data blocks. All of them read and write typed values
// and whole byte arrays at byte offsets in one way (CAutQoByteData).
//
// Typed values: type 2 a 16-bit integer, 3 a 32-bit integer, 4 a float, 5 a double, 16 one
// byte, 8 a zero-terminated CP932 string. A read that would reach past the data is empty;
// nothing is read or written outside the data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/kernel/automation/aut_object.h"

class CQoDtbRecord;

class CAutQoByteData : public CAutQoObject {
    VT_DECLARE_DYNAMIC(CAutQoByteData)

public:
    // Empty when there is no data, for a start outside it, a type not listed, or a value
    // that does not lie whole inside the data. For type 8 the string runs to its first zero
    // byte within `length` bytes (the rest of the data when `length` is 0 or too long).
    platform::com::VARIANT GetData(std::int32_t nType, std::int32_t nStart, std::int32_t nLength);
    // Stores the value as `type` (its own type when `type` is 0 or less) at `start`
    // (appended when negative), growing the data when it is too short. FALSE for a type not
    // listed, a type 8 whose value is no string, or a failed resize; a value that does not
    // convert raises an automation error (the resize stays).
    bool SetData(std::int32_t nType, std::int32_t nStart, const platform::com::VARIANT& Value);
    // The data as a one-dimensional array of VT_I1 from index 0; empty without data.
    platform::com::VARIANT GetBinaryData();
    // The elements of a one-dimensional array of numbers (types 2 to 5, 16 to 21) become the
    // data; FALSE for anything else.
    bool SetBinaryData(const platform::com::VARIANT& vData);

protected:
    CAutQoByteData() = default;
    // The bytes in use; null (and 0) when there are none.
    virtual std::uint8_t* Bytes(std::uint32_t* length) = 0;
    // The data becomes exactly `length` bytes long, the bytes that fit kept and new ones
    // zero. False when that fails.
    virtual bool Resize(std::uint32_t length) = 0;
    // Attribute elements also read the unsigned codes 18 and 19 as 2 and 3.
    virtual bool ReadsUnsignedCodes() const { return false; }
};

// The data of an attribute element: a record's (referring) or its own buffer (made by
// name).
class CAutQoDtAttr : public CAutQoByteData {
    VT_DECLARE_AUTOMATION(CAutQoDtAttr)

public:
    CAutQoDtAttr() = default;
    // Refers to the record's attribute data; the record must outlive the object (its owner
    // is kept alive with KeepAlive).
    explicit CAutQoDtAttr(CQoDtbRecord* record) : m_pRecord(record) {}

    std::int32_t GetLength();
    void SetLength(std::int32_t length);

protected:
    std::uint8_t* Bytes(std::uint32_t* length) override;
    bool Resize(std::uint32_t length) override;
    bool ReadsUnsignedCodes() const override { return true; }

private:
    CQoDtbRecord* m_pRecord = nullptr;
    std::vector<std::uint8_t> m_Buffer;
};

// A record's extended attribute (one named block) and its named sub-entries. Made by name
// it works on a record of its own.
class CAutQoExAttr : public CAutQoByteData {
    VT_DECLARE_AUTOMATION(CAutQoExAttr)

public:
    CAutQoExAttr();
    explicit CAutQoExAttr(CQoDtbRecord* record);
    ~CAutQoExAttr() override;

    CQoDtbRecord* GetRecord() { return m_pRecord; }

    std::string GetName();
    // Whole characters within the 32-byte field; an empty name removes the attribute.
    void SetName(const std::string& name);
    std::int32_t GetLength();
    void SetLength(std::int32_t length);
    bool IsSubData(const std::string& pSubName);
    // A tagged entry ("QKEX", the value's type, 0, the value) reads back as that value; an
    // untagged one as the VT_I1 array of its bytes.
    platform::com::VARIANT GetSubData(const std::string& pSubName);
    bool SetSubData(const std::string& pSubName, const platform::com::VARIANT& vData);
    bool DeleteSubData(const std::string& pSubName);
    platform::com::VARIANT GetSubDataEx(const std::string& pSubName, std::int32_t nType);
    bool SetSubDataEx(const std::string& pSubName, std::int32_t nType,
                      const platform::com::VARIANT& vData);

protected:
    std::uint8_t* Bytes(std::uint32_t* length) override;
    bool Resize(std::uint32_t length) override;

private:
    CQoDtbRecord* m_pRecord = nullptr;
    CQoDtbRecord* m_pOwnRecord = nullptr;
};
