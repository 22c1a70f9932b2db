// CZuCvCSVList: an in-memory table of text fields, written to and read from
// comma-separated files. Rows may differ in length; the column count is the longest
// row's. Texts are stored and written as they are (CP932 bytes).
#pragma once

#include <vector>

#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"

class CZuCvCSVList {
public:
    CZuCvCSVList() = default;
    virtual ~CZuCvCSVList() = default;

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // The longest row's length; 0 for an empty table.
    int GetColCount() const;
    // Empty outside the table or beyond the row's end.
    CString GetAt(int row, int column) const;
    // 0 for a null array or a row outside; else the row's fields, padded with empty
    // texts to the column count: 1.
    int GetRowStrings(int row, CStringArray* out) const;
    // 0 for a null array or a column outside; else that field of every row: 1.
    int GetColStrings(int column, CStringArray* out) const;
    // -1 for a null array; else the new row's index.
    int AddRow(const CStringArray* fields);
    // 0 for a null array or an index outside 0 to count - 1 (it cannot append); else 1.
    int InsertRow(int index, const CStringArray* fields);
    int RemoveRow(int index);
    void RemoveAll() { m_rows.clear(); }

    // Writes every row with the same number of fields, each through ConvertCSV, joined by
    // "," and ended by CR LF. The file is written to a temporary name and renamed into
    // place only when all of it was written, so a failure never leaves a partial file:
    // then the message "指定されたファイルが書込み禁止または使用中のため保存できません。"
    // (information icon) and 0. 0 for a null path.
    int SaveToCSV(const char* path);
    // Appends the rows of the file: empty lines skipped; fields separated by "," or tab,
    // quoted with " or ' (one shared state; the quotes are not kept), "\" escapes "\n",
    // a quote, a separator or itself; a double-byte character is never taken apart, so
    // the 0x5C trail byte of 表 or ソ is no escape. Any other escape raises
    // boost::escaped_list_error ("unknown escape sequence", "cannot end with escape");
    // the rows read before stay. 1 when the file opened, else 0. The table is not cleared.
    int LoadFromCSV(const char* path);
    // Appends one row per line (empty lines too), cut at every ",", quotes as ordinary
    // characters. 1 when the file opened.
    int LoadFromCSV_Beta(const char* path);

    // A save dialog for CSV files ("CSV（カンマ区切り） (*.csv)|*.CSV||", default extension
    // ".CSV") in the folder; on OK the table is saved to the chosen file, which need not
    // exist yet. IDOK (1) or IDCANCEL (2).
    int ExecSaveCSVDlg(const char* initialFolder);
    // Does nothing: -1.
    int ExecLoadCSVDlg(const char* initialFolder);

protected:
    // The field as written: quotes doubled and the whole enclosed in quotes when it holds
    // a quote; enclosed when it holds a comma, LF or CR; else unchanged.
    static CString ConvertCSV(const char* text);

private:
    std::vector<std::vector<CString>> m_rows;
};
