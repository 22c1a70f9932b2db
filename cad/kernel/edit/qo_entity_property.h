// CQoEntityProperty: the property sheet of one record as an entity process sees it
// (CQoEntityProc::DoProperty). The process adds items by integer id, gives them limits,
// choices and values, reads the edited values back and names the first item that fails
// validation. The kernel gives only the interface: every virtual operation answers 0
// (nothing stored, nothing read); a host's sheet derives from it and implements them.
// The status helpers work through GetStatus and SetStatus, so on the base they fail.
#pragma once

class CString;
class CStringList;
struct tagDRAWITEMSTRUCT;

class CQoEntityProperty {
public:
    // Item status word bits.
    static constexpr unsigned kHide = 0x1;
    static constexpr unsigned kDisable = 0x2;
    static constexpr unsigned kReadOnly = 0x4;
    static constexpr unsigned kCheck = 0x8;

    CQoEntityProperty() = default;
    CQoEntityProperty(const CQoEntityProperty&) = default;
    CQoEntityProperty& operator=(const CQoEntityProperty&) = default;
    virtual ~CQoEntityProperty() = default;

    // Every virtual operation returns nonzero on success, 0 here.
    virtual int GetValue(int id, CString* out) const;
    virtual int GetValue(int id, double* out) const;
    virtual int GetValue(int id, int* out) const;
    virtual int Add(int id, int kind, const char* label, unsigned int style);
    virtual int SetLimit(int id, double minimum, int, int, double maximum);
    virtual int SetList(int id, int, int, int, int);
    virtual int SetList(int id, const CStringList& choices, int);
    virtual int SetValue(int id, const char* value);
    virtual int SetValue(int id, double value);
    virtual int SetValue(int id, int value);
    virtual int SetStatus(int id, unsigned int status);
    virtual int GetStatus(int id, unsigned int* out) const;

    // Set (on nonzero) or clear one status bit; 0 when the status cannot be read.
    int SetHide(int id, int on) { return SetStatusBit(id, kHide, on); }
    int SetDisable(int id, int on) { return SetStatusBit(id, kDisable, on); }
    int SetReadOnly(int id, int on) { return SetStatusBit(id, kReadOnly, on); }
    int SetCheck(int id, int on) { return SetStatusBit(id, kCheck, on); }
    // The bit as 0 or 1; 0 when the status cannot be read.
    int GetHide(int id) const { return GetStatusBit(id, kHide); }
    int GetDisable(int id) const { return GetStatusBit(id, kDisable); }
    int GetReadOnly(int id) const { return GetStatusBit(id, kReadOnly); }
    int GetCheck(int id) const { return GetStatusBit(id, kCheck); }

    // The int value cut to its low 8 or 16 bits, the double value as float; 1, or 0 when
    // the value cannot be read (out unchanged).
    int GetValue(int id, char* out) const;
    int GetValue(int id, short* out) const;
    int GetValue(int id, float* out) const;

    int GetOperationMode() const { return m_iOperationMode; }
    // -1: no item in error; else the id of the first item that failed validation.
    void SetErrorID(int id) { m_iErrorID = id; }
    int GetErrorID() const { return m_iErrorID; }
    // The window system's owner-draw structure of the sheet, not owned.
    void SetDrawItemStruct(tagDRAWITEMSTRUCT* item) { m_pDrawItem = item; }
    tagDRAWITEMSTRUCT* GetDrawItemStruct() const { return m_pDrawItem; }

protected:
    void SetOperationMode(int mode) { m_iOperationMode = mode; }

private:
    int SetStatusBit(int id, unsigned bit, int on);
    int GetStatusBit(int id, unsigned bit) const;

    int m_iOperationMode = 2;
    int m_iErrorID = -1;
    tagDRAWITEMSTRUCT* m_pDrawItem = nullptr;
};
