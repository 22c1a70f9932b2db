// Named values of a figure's settings: an open list of entries, each a text key and one
// value that is a byte, a 16-bit or 32-bit integer, a float, a double or a text. The
// title-block texts keep values longer than their fixed fields here, and any caller may
// add keys of its own. The list travels in the figure's extra data as the block
// "CQoFigInt::ExInfo", written through a memory archive.
//
// Keys compare byte for byte, case-sensitive; an empty key never matches.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CArchive;
class CQoFigBase;
class CQoExtraData;

class CQoFigIntExDataRec : public CObject {
    VT_DECLARE_DYNCREATE(CQoFigIntExDataRec)

public:
    // Type codes; -1 is a new entry without a value.
    enum : int { kNone = -1, kString = 0, kByte = 1, kShort = 2, kInt = 4, kFloat = 5, kDouble = 8 };

    CQoFigIntExDataRec() = default;
    CQoFigIntExDataRec(const char* key, std::uint8_t value);
    CQoFigIntExDataRec(const char* key, std::int16_t value);
    CQoFigIntExDataRec(const char* key, std::int32_t value);
    CQoFigIntExDataRec(const char* key, float value);
    CQoFigIntExDataRec(const char* key, double value);
    CQoFigIntExDataRec(const char* key, const char* text);
    CQoFigIntExDataRec(const CQoFigIntExDataRec& other);
    CQoFigIntExDataRec& operator=(const CQoFigIntExDataRec& other);
    ~CQoFigIntExDataRec() override = default;

    const char* GetKey() const { return m_strKey; }
    void SetKey(const char* key) { m_strKey = key != nullptr ? key : ""; }
    int GetType() const { return m_nType; }

    // 1 and the value when the type is exactly that kind, else 0 and nothing written.
    int GetValue(std::uint8_t* out) const;
    int GetValue(std::int16_t* out) const;
    int GetValue(std::int32_t* out) const;
    int GetValue(double* out) const;
    int GetValue(float* out) const;
    // The text of a text entry, else null.
    const char* GetString() const;
    // Numbers converted: reals truncated toward zero for GetInt, the double rounded for
    // GetFloat; 0 for texts and entries without a value.
    int GetInt() const;
    float GetFloat() const;
    double GetDouble() const;

    // Each setter changes the type and writes only the bytes of its kind; the rest of
    // the value area keeps what it held, and a text keeps the value area.
    void SetValue(std::uint8_t value);
    void SetValue(std::int16_t value);
    void SetValue(std::int32_t value);
    void SetValue(double value);
    void SetValue(float value);
    void SetString(const char* text);

    // Bytes the entry takes in an archive.
    std::uint32_t GetStockSize() const;
    // Key, type, then the text for a text entry or the 8 value bytes for any other.
    void Serialize(CArchive& ar) override;

private:
    template <class T>
    void Put(int type, T value);
    template <class T>
    T Take() const;

    CString m_strKey;
    std::int32_t m_nType = kNone;
    std::uint8_t m_Value[8]{};
    CString m_strValue;
};

class CQoFigIntExDataRecCtrl : public CObject {
    VT_DECLARE_DYNCREATE(CQoFigIntExDataRecCtrl)

public:
    static constexpr char kExtraDataName[] = "CQoFigInt::ExInfo";

    CQoFigIntExDataRecCtrl() = default;
    CQoFigIntExDataRecCtrl(const CQoFigIntExDataRecCtrl& other) : CObject(other) { Copy(other); }
    CQoFigIntExDataRecCtrl& operator=(const CQoFigIntExDataRecCtrl& other) {
        if (this != &other) Copy(other);
        return *this;
    }
    ~CQoFigIntExDataRecCtrl() override = default;

    int GetCount() const { return static_cast<int>(m_aRec.size()); }
    CQoFigIntExDataRec* GetAt(int index) const;
    // Out of range: CInvalidArgException.
    CQoFigIntExDataRec& operator[](int index) const;
    int GetIndex(const char* key) const;  // -1 when none or for an empty key
    CQoFigIntExDataRec* GetExDataRec(const char* key) const { return GetAt(GetIndex(key)); }

    // A copy appended; -1 for an empty key or one already present, else its index.
    int Add(const CQoFigIntExDataRec& rec);
    int Add(const char* key, std::uint8_t value) { return Add(CQoFigIntExDataRec(key, value)); }
    int Add(const char* key, std::int16_t value) { return Add(CQoFigIntExDataRec(key, value)); }
    int Add(const char* key, std::int32_t value) { return Add(CQoFigIntExDataRec(key, value)); }
    int Add(const char* key, double value) { return Add(CQoFigIntExDataRec(key, value)); }
    int Add(const char* key, float value) { return Add(CQoFigIntExDataRec(key, value)); }
    int Add(const char* key, const char* text) { return Add(CQoFigIntExDataRec(key, text)); }
    // The entry of that key takes the given one's key, type, value and text, or a copy is
    // appended; 1, or -1 for an empty key.
    int Set(const CQoFigIntExDataRec& rec);
    // -1 for an empty key; a negative index appends (1 when Add succeeds, else 0); 0 for a
    // key already present; else a copy inserted at the index, 1.
    int Insert(int index, const CQoFigIntExDataRec& rec);

    // The value of the entry with that key as the entry's getter converts it; no entry:
    // null or 0.
    const char* GetString(const char* key) const;
    int GetInt(const char* key) const;
    float GetFloat(const char* key) const;
    double GetDouble(const char* key) const;
    // An empty key does nothing; an entry present takes the value (and its type), else a
    // new entry is appended.
    void SetString(const char* key, const char* text);
    void SetValue(const char* key, std::int32_t value);
    void SetValue(const char* key, float value);
    void SetValue(const char* key, double value);

    // A negative index removes all entries; 0 for an index at or beyond the count.
    int Remove(int index);
    void Copy(const CQoFigIntExDataRecCtrl& other);

    std::uint32_t GetStockSize() const;
    // "@CQoFigIntExDataRecCtrl@", version 1, the count and the entries. A wrong tag raises
    // badIndex and another version badSchema before anything changes; a damaged entry
    // empties the list and fails with its archive exception.
    void Serialize(CArchive& ar) override;
    // Runs Serialize over a memory file on the buffer (growing in 256-byte steps when
    // storing) and gives back the file's buffer: the given one unless storing outgrew it,
    // in which case the caller frees the new one with free().
    std::uint8_t* MemSerialize(std::uint8_t* buffer, std::uint32_t length, int load);

    // The block "CQoFigInt::ExInfo" of the figure's extra data, made (marked not to be
    // saved) when missing; null without an extra-data controller.
    static CQoExtraData* GetExtraData(const CQoFigBase* fig);
    // Writes the list into the block and marks it to be saved. With no entries an earlier
    // block is emptied and marked not to be saved, so that removed values stay removed.
    // 1, or 0 without a block.
    int SaveExtraData(const CQoFigBase* fig);
    // Reads the list from the block; a block not to be saved leaves the list as it is.
    // 1, or 0 without a block.
    int LoadExtraData(const CQoFigBase* fig);

private:
    template <class T>
    void SetTyped(const char* key, T value);

    std::vector<std::unique_ptr<CQoFigIntExDataRec>> m_aRec;
};
