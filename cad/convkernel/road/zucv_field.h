// The survey points of a construction project's sites: one text file per site
// ("XYH???.dat", CP932, CR LF) with its points, and "Genba.dat" in the project folder,
// which remembers the selected site. Numbers are kept as the texts in which they are read
// (apart from blanks around X, Y and H, which are dropped), so a file is written back as
// it was read. The project folder is the construction project's (GetZuTollary).
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/util/path_string.h"
#include "platform/mfc/object.h"

class CZuCvField;

class CZuCvFieldItem : public CObject {
public:
    CZuCvFieldItem() = default;
    CZuCvFieldItem(const CZuCvFieldItem& other) = default;
    CZuCvFieldItem& operator=(const CZuCvFieldItem& other) = default;

    CString GetName1() const { return Name1; }
    CString GetName2() const { return Name2; }
    CQoNumString GetXPosition() const { return XPosition; }
    CQoNumString GetYPosition() const { return YPosition; }
    CQoNumString GetHPosition() const { return HPosition; }
    CQoNumString GetMarkIndex() const { return MarkIndex; }
    void SetName1(const char* text) { Name1 = Text(text); }
    void SetName2(const char* text) { Name2 = Text(text); }
    void SetInputFlg(const char* text) { InputFlg = Text(text); }
    // X, Y and H lose the blanks at both ends.
    void SetXPosition(const char* text);
    void SetYPosition(const char* text);
    void SetHPosition(const char* text);
    void SetMarkIndex(const char* text) { MarkIndex = Text(text); }
    void SetMarkColor(const char* text) { MarkColor = Text(text); }
    void SetSktDistStr(const char* text) { SktDistStr = Text(text); }
    void SetSktDistInt1(const char* text) { SktDistInt1 = Text(text); }
    void SetSktDistInt2(const char* text) { SktDistInt2 = Text(text); }

    // The positions in millimetres (0 for an empty text).
    double GetRealX() const;
    double GetRealY() const;
    double GetRealH() const;
    // The CAD kernel's point-mark code of the marker kind.
    int GetZuCvMarkIndex() const;

    void SetParentField(CZuCvField* field) { m_pParentField = field; }
    CZuCvField* GetParentField() const { return m_pParentField; }
    // Copies the eleven texts, keeping the parent.
    void Copy(const CZuCvFieldItem& other);

    // The eleven lines, each ended by CR LF.
    void SaveToFile(std::string& out) const;
    // Fills the texts from up to eleven lines from `next` on; missing lines read as empty.
    void LoadLines(const std::vector<std::string>& lines, std::size_t& next);

private:
    static CString Text(const char* text) { return CString(text != nullptr ? text : ""); }

    CString Name1;
    CString Name2;
    CQoNumString InputFlg;
    CQoNumString XPosition;
    CQoNumString YPosition;
    CQoNumString HPosition;
    CQoNumString MarkIndex;
    CQoNumString MarkColor;
    CString SktDistStr;
    CQoNumString SktDistInt1;
    CQoNumString SktDistInt2;
    CZuCvField* m_pParentField = nullptr;
};

class CZuCvField : public CObject {
public:
    CZuCvField() = default;
    ~CZuCvField() override { Clear(); }
    CZuCvField(const CZuCvField&) = delete;
    CZuCvField& operator=(const CZuCvField&) = delete;

    const CString& GetName() const { return m_sName; }
    const CQoPathString& GetFileName() const { return m_sFilePath; }
    int GetDigit() const { return m_nDigit; }
    int GetFileVersion() const { return m_nFileVersion; }
    int GetModify() const { return m_bModify; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CZuCvFieldItem* GetFieldItem(int index) const;

    // Appends the file's points (the items already held stay): the item count. A missing
    // file reads nothing. Reading stops at the end of the file, whatever count it gives.
    int LoadFromFile(const char* path);
    // An empty path means the field's own file. The file is replaced only by a complete
    // one; when it cannot be written the file error is shown and the result is 0.
    int SaveToFile(const char* path);
    // Takes the item; sets the modified flag. The new count.
    int AddFieldItem(CZuCvFieldItem* item);
    void Clear();
    CZuCvFieldItem* SearchFieldItem(const char* name1) const;
    CZuCvFieldItem* SearchFieldItem(const char* name1, const char* name2) const;

private:
    CString m_sName;
    CQoPathString m_sFilePath;
    std::int32_t m_nDigit = -1;
    std::int32_t m_nFileVersion = 1;
    std::vector<CZuCvFieldItem*> m_items;
    std::int32_t m_bModify = 0;
};

class CZuCvGenbaManager : public CObject {
public:
    CZuCvGenbaManager() = default;
    CZuCvGenbaManager(const CZuCvGenbaManager& other) = default;
    CZuCvGenbaManager& operator=(const CZuCvGenbaManager& other) = default;

    // Reads "Genba.dat" of the project folder: 1; 0 (strings kept) when it is missing.
    int LoadFile();
    // Writes "Genba.dat" for the field: 1; 0 when it cannot be written (strings kept).
    int SaveFile(const CZuCvField& field);
    const CString& GetName() const { return m_sName; }
    // The project folder followed by the site file's name.
    CString GetSelectedFileName() const { return m_sFolder + m_sFileName; }

private:
    CString m_sSelect;
    CString m_sName;
    CString m_sFileName;
    CString m_sCode;
    CString m_sFolder;
};

class CZuCvFieldManager : public CObject {
public:
    CZuCvFieldManager() = default;
    // Saves every modified field to its own file first.
    ~CZuCvFieldManager() override;
    CZuCvFieldManager(const CZuCvFieldManager&) = delete;
    CZuCvFieldManager& operator=(const CZuCvFieldManager&) = delete;

    // Adds a field for every "XYH???.dat" of the folder (given with its closing
    // separator) and reads the selected site: the number of fields.
    int LoadXYHFiles(const char* folder);
    int GetDataCount() const { return static_cast<int>(m_fields.size()); }
    CZuCvField* GetField(int index) const;
    int GetFieldIndex(const CZuCvField* field) const;
    const CZuCvGenbaManager& GetSelectedGenba() const { return m_genba; }
    CZuCvField* GetSelectedField() const;
    int SaveGenbaData(const CZuCvField& field) { return m_genba.SaveFile(field); }
    // The first point of the selected field within 1 mm (plus the tolerance) of the
    // position in metres; null when none.
    CZuCvFieldItem* SearchItem(const CDtPoint& point) const;
    void Clear();

private:
    std::vector<CZuCvField*> m_fields;
    CZuCvGenbaManager m_genba;
};

// The file error's text as the class library words it, at most 255 bytes.
CString ZuCvFileErrorMessage(int cause, const char* path);
