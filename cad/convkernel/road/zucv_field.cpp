/*
 * Reads survey-point text files into lists of points, writes them back, and finds points by name
 * or position. A manager holds one field per matching file, and a field owns its points. The
 * selected site is kept apart in Genba.dat as a folder and a file name, which joined together are
 * compared with each field's path. Loading and saving depend on the same line order, eleven lines
 * per point, so a change on one side needs the same change on the other. Modified fields are saved
 * when the manager is destroyed; Clear only deletes.
 */
#include "cad/convkernel/road/zucv_field.h"

#include <cmath>
#include <cstdlib>

#include "cad/convkernel/base/file_list.h"
#include "cad/convkernel/base/text_file.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/bindings/zu_tollary.h"
#include "cad/kernel/calc/tolerance.h"
#include "platform/files/files.h"
#include "platform/mfc/exceptions.h"
#include "platform/text/text.h"
#include "platform/ui/message_box.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kGenbaFile[] = "Genba.dat";

// The texts are in metres. An empty text gives 0.0, which looks the same as a real zero, so code
// that must tell them apart has to test the text itself.
double Millimetres(const CQoNumString& text) { return text.IsEmpty() ? 0.0 : text.GetDouble() * 1000.0; }

// Past the end it returns an empty string and leaves `next` where it is, so a short file yields
// empty texts and not an error.
std::string Line(const std::vector<std::string>& lines, std::size_t& next) {
    return next < lines.size() ? lines[next++] : std::string();
}

// Writes the whole text, or nothing: 0 with the class library's file error.
int WriteWhole(const char* path, const std::string& text, int* cause) {
    const platform::files::FileError error = platform::files::WriteFileAtomic(path, text);
    if (error == platform::files::FileError::Ok) return 1;
    // The causes are translated because ZuCvFileErrorMessage chooses its wording by CFileException
    // values. Errors without a counterpart become the generic one. On success `*cause` is left
    // untouched.
    switch (error) {
        case platform::files::FileError::FileNotFound: *cause = CFileException::fileNotFound; break;
        case platform::files::FileError::PathNotFound: *cause = CFileException::badPath; break;
        case platform::files::FileError::AccessDenied: *cause = CFileException::accessDenied; break;
        case platform::files::FileError::SharingViolation: *cause = CFileException::sharingViolation; break;
        case platform::files::FileError::DiskFull: *cause = CFileException::diskFull; break;
        default: *cause = CFileException::genericException; break;
    }
    return 0;
}

}  // namespace

CString ZuCvFileErrorMessage(int cause, const char* path) {
    // Used for causes that have no case below.
    const char* format = "%s へのアクセス中に予期しないエラーが発生しました。";
    switch (cause) {
        case CFileException::fileNotFound: format = "%s が見つかりません。"; break;
        case CFileException::badPath: format = "%s のパスの全部または一部が無効です。"; break;
        case CFileException::accessDenied: format = "%s にアクセスできません。"; break;
        case CFileException::sharingViolation: format = "%s の共有違反です。"; break;
        case CFileException::diskFull: format = "%s の保存中にディスクがいっぱいになりました。"; break;
        default: break;
    }
    CString text;
    text.Format(format, path != nullptr ? path : "");
    // At most 255 bytes, never half a double-byte character.
    int length = 0;
    // Moves by whole characters. With 254 bytes taken, a single-byte character still fits (255),
    // but a double-byte one would reach 256, so the text ends at 254.
    while (length < text.GetLength()) {
        const int width = platform::text::IsLeadByte(static_cast<unsigned char>(text[length])) ? 2 : 1;
        if (length + width > 255) break;
        length += width;
    }
    return text.Left(length);
}

// ---- One point ----

void CZuCvFieldItem::SetXPosition(const char* text) {
    // Null counts as empty. Trimming also turns a text of blanks into an empty one, which
    // SearchItem then treats as a missing coordinate.
    XPosition = Text(text);
    XPosition.Trim();
}
void CZuCvFieldItem::SetYPosition(const char* text) {
    YPosition = Text(text);
    YPosition.Trim();
}
void CZuCvFieldItem::SetHPosition(const char* text) {
    HPosition = Text(text);
    HPosition.Trim();
}

double CZuCvFieldItem::GetRealX() const { return Millimetres(XPosition); }
double CZuCvFieldItem::GetRealY() const { return Millimetres(YPosition); }
double CZuCvFieldItem::GetRealH() const { return Millimetres(HPosition); }

int CZuCvFieldItem::GetZuCvMarkIndex() const {
    // Indexed by the marker kind, 1 to 7. Entry 0 serves an empty text and kinds outside that
    // range: kind 3 gives 23, while 0 and 8 both give 16.
    static constexpr int kCodes[8] = {16, 19, 20, 23, 18, 21, 22, 24};
    if (MarkIndex.IsEmpty()) return kCodes[0];
    const int kind = MarkIndex.GetInt();
    return kind >= 1 && kind <= 7 ? kCodes[kind] : kCodes[0];
}

void CZuCvFieldItem::Copy(const CZuCvFieldItem& other) {
    // The assignment below overwrites the parent along with the texts, so the pointer is saved
    // first and put back afterwards. Without this the item would name the other item's field as
    // its parent.
    CZuCvField* parent = m_pParentField;
    *this = other;
    m_pParentField = parent;
}

void CZuCvFieldItem::SaveToFile(std::string& out) const {
    // This order is the file format and must match LoadLines. The casts give the pointers one
    // common type, without which the braced list would not compile.
    for (const CString* text : {&static_cast<const CString&>(Name1), &Name2,
                                static_cast<const CString*>(&InputFlg), static_cast<const CString*>(&XPosition),
                                static_cast<const CString*>(&YPosition), static_cast<const CString*>(&HPosition),
                                static_cast<const CString*>(&MarkIndex), static_cast<const CString*>(&MarkColor),
                                &SktDistStr, static_cast<const CString*>(&SktDistInt1),
                                static_cast<const CString*>(&SktDistInt2)}) {
        out += text->str();
        out += kLineEnd;
    }
}

// `next` belongs to the caller and moves on by one for each line found, so the following point
// starts where this one ended.
void CZuCvFieldItem::LoadLines(const std::vector<std::string>& lines, std::size_t& next) {
    SetName1(Line(lines, next).c_str());
    SetName2(Line(lines, next).c_str());
    SetInputFlg(Line(lines, next).c_str());
    SetXPosition(Line(lines, next).c_str());
    SetYPosition(Line(lines, next).c_str());
    SetHPosition(Line(lines, next).c_str());
    SetMarkIndex(Line(lines, next).c_str());
    SetMarkColor(Line(lines, next).c_str());
    SetSktDistStr(Line(lines, next).c_str());
    SetSktDistInt1(Line(lines, next).c_str());
    SetSktDistInt2(Line(lines, next).c_str());
}

// ---- One site file ----

CZuCvFieldItem* CZuCvField::GetFieldItem(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[index] : nullptr;
}

int CZuCvField::LoadFromFile(const char* path) {
    // Failure returns the count already held, just as a file without points does. Path, name and
    // items are then unchanged, since they are set only after the lines have been read.
    if (path == nullptr || !CQoPathString(path).IsFileExist()) return GetItemCount();
    std::vector<std::string> lines;
    if (!ReadTextFileLines(path, lines)) return GetItemCount();
    m_sFilePath = path;
    std::size_t next = 0;
    const CString first(Line(lines, next));
    // The first line is "version,name", split at the first comma: "1,A,B" gives version 1 and the
    // name "A,B". A line without a comma is taken whole as the name, with version 0.
    const int comma = first.Find(',');
    if (comma < 0) {
        m_nFileVersion = 0;
        m_sName = first;
    } else {
        m_nFileVersion = std::atoi(first.Left(comma));
        m_sName = first.Mid(comma + 1);
    }
    m_nDigit = std::atoi(Line(lines, next).c_str());
    // With a count of 5 and 23 lines left, three points are made: two full ones and a third with
    // its first text only. A negative or unreadable count makes none.
    const long count = std::atol(Line(lines, next).c_str());
    // The count is not trusted past the end of the file: a point needs at least one line.
    for (long i = 0; i < count && next < lines.size(); ++i) {
        CZuCvFieldItem* item = new CZuCvFieldItem;
        item->SetParentField(this);
        item->LoadLines(lines, next);
        m_items.push_back(item);
    }
    return GetItemCount();
}

int CZuCvField::SaveToFile(const char* path) {
    // Saving under another path does not change m_sFilePath, so a later save with an empty path
    // still goes to the field's own file.
    const CQoPathString target(path != nullptr && *path != '\0' ? CQoPathString(path) : m_sFilePath);
    CString head;
    // The count is taken from the items held now, so it agrees with the points that follow. The
    // text is completed in memory before the file is touched.
    head.Format("%d,%s\r\n%d\r\n%d\r\n", m_nFileVersion, m_sName.GetString(), m_nDigit, GetItemCount());
    std::string text = head.str();
    for (const CZuCvFieldItem* item : m_items) item->SaveToFile(text);
    int cause = CFileException::none;
    // An empty target never reaches the write, so no cause is set for it; the next line supplies
    // one for the message.
    if (target.IsEmpty() || !WriteWhole(target, text, &cause)) {
        if (target.IsEmpty()) cause = CFileException::badPath;
        ZuMessageBox(ZuCvFileErrorMessage(cause, target), platform::ui::MB_OK | platform::ui::MB_ICONERROR, 0);
        return 0;
    }
    return 1;
}

int CZuCvField::AddFieldItem(CZuCvFieldItem* item) {
    // Null is ignored and does not mark the field as modified. Any other item now belongs to the
    // field, which deletes it in Clear, so it must come from `new` and be added only once.
    if (item == nullptr) return GetItemCount();
    m_items.push_back(item);
    m_bModify = 1;
    return GetItemCount();
}

void CZuCvField::Clear() {
    // Pointers handed out earlier by GetFieldItem or the searches are invalid after this.
    for (CZuCvFieldItem* item : m_items) delete item;
    m_items.clear();
}

CZuCvFieldItem* CZuCvField::SearchFieldItem(const char* name1) const {
    for (CZuCvFieldItem* item : m_items) {
        // The first match in file order wins, and a null name is compared as an empty one.
        if (item->GetName1() == (name1 != nullptr ? name1 : "")) return item;
    }
    return nullptr;
}

CZuCvFieldItem* CZuCvField::SearchFieldItem(const char* name1, const char* name2) const {
    for (CZuCvFieldItem* item : m_items) {
        // Both names must match, which tells apart points that share their first name.
        if (item->GetName1() == (name1 != nullptr ? name1 : "") && item->GetName2() == (name2 != nullptr ? name2 : ""))
            return item;
    }
    return nullptr;
}

// ---- The selected site ----

int CZuCvGenbaManager::LoadFile() {
    // The names are joined without a separator, so the project path has to end with one.
    const CQoPathString path(GetZuTollary()->GetKojiPath() + kGenbaFile);
    if (!path.IsFileExist()) return 0;
    std::vector<std::string> lines;
    if (ReadTextFileLines(path, lines)) {
        std::size_t next = 0;
        // The order must match `values` in SaveFile. Lines missing at the end make the remaining
        // strings empty.
        for (CString* text : {&m_sSelect, &m_sName, &m_sFileName, &m_sCode, &m_sFolder}) *text = Line(lines, next);
    }
    return 1;
}

int CZuCvGenbaManager::SaveFile(const CZuCvField& field) {
    const CString folder = GetZuTollary()->GetKojiPath();
    // The folder may not exist yet, and the write needs it.
    if (!CZuFileTools::ForceDirectories(folder)) return 0;
    const CString fileName = field.GetFileName().GetFname(1);
    CQoPathString bare(field.GetFileName().GetFname(0));
    // The code is "Gt" and the last three characters of the bare file name: XYH012 gives Gt012.
    const CString code = CString("Gt") + bare.Right(3);
    const CString values[5] = {"1", field.GetName(), fileName, code, folder};
    std::string text;
    for (const CString& value : values) text += value.str() + kLineEnd;
    int cause = CFileException::none;
    if (!WriteWhole(CString(folder + kGenbaFile), text, &cause)) return 0;
    // The strings change only after the file is written, so a failed save leaves the previous
    // selection in force.
    m_sSelect = values[0];
    m_sName = values[1];
    m_sFileName = values[2];
    m_sCode = values[3];
    m_sFolder = values[4];
    return 1;
}

// ---- All sites ----

CZuCvFieldManager::~CZuCvFieldManager() {
    for (CZuCvField* field : m_fields) {
        // An empty path means the field's own file. This has to come before Clear, which deletes
        // the fields without saving.
        if (field->GetModify()) field->SaveToFile("");
    }
    Clear();
}

int CZuCvFieldManager::LoadXYHFiles(const char* folder) {
    CZuFileList files;
    // Each question mark stands for one character, as in XYH001.dat. The folder is put in front as
    // it is.
    files.FindFiles(CString(folder != nullptr ? folder : "") + "XYH???.dat", 0x01, 0);
    // GetAtFullNext moves the position on, so the loop header has no step of its own.
    for (POSITION p = files.GetHeadPosition(); p != nullptr;) {
        CQoPathString path = files.GetAtFullNext(p);
        path.FileString();
        CZuCvField* field = new CZuCvField;
        field->LoadFromFile(path);
        // Fields already held stay, so loading again without Clear adds the same files a second
        // time.
        m_fields.push_back(field);
    }
    // The selection is read from the project folder, whichever folder was passed in.
    m_genba.LoadFile();
    return GetDataCount();
}

CZuCvField* CZuCvFieldManager::GetField(int index) const {
    return index >= 0 && index < GetDataCount() ? m_fields[index] : nullptr;
}

int CZuCvFieldManager::GetFieldIndex(const CZuCvField* field) const {
    for (int i = 0; i < GetDataCount(); ++i) {
        // Compares pointers, not contents; -1 means the field is not held here.
        if (m_fields[i] == field) return i;
    }
    return -1;
}

CZuCvField* CZuCvFieldManager::GetSelectedField() const {
    const CString selected = m_genba.GetSelectedFileName();
    for (CZuCvField* field : m_fields) {
        // The whole path is compared, ignoring case, so a field loaded from a folder other than
        // the one stored in the selection is not found.
        if (field->GetFileName().CompareNoCase(selected) == 0) return field;
    }
    return nullptr;
}

CZuCvFieldItem* CZuCvFieldManager::SearchItem(const CDtPoint& point) const {
    const CZuCvField* field = GetSelectedField();
    if (field == nullptr) return nullptr;
    // The limit is in metres and applies to X and Y separately, so the area searched is a square:
    // a point 0.0009 off on both axes matches, although it is about 0.0013 away.
    const double limit = 0.001 + qoCalErrDistGet();
    for (int i = 0; i < field->GetItemCount(); ++i) {
        CZuCvFieldItem* item = field->GetFieldItem(i);
        // Points lacking X or Y are skipped, so an empty text cannot pass for a coordinate near
        // zero.
        if (item->GetXPosition().IsEmpty() || item->GetYPosition().IsEmpty()) continue;
        if (std::fabs(point.x - item->GetXPosition().GetDouble()) < limit &&
            std::fabs(point.y - item->GetYPosition().GetDouble()) < limit)
            return item;
    }
    return nullptr;
}

void CZuCvFieldManager::Clear() {
    for (CZuCvField* field : m_fields) delete field;
    m_fields.clear();
}
