/*
 * Supplies a drawing file's summary values, such as its texts, extent, unit and version, without
 * loading the drawing when a catalog already holds them. FindZuCvFigInfoEntry first tries the
 * catalog's stored block through ReadEntry. Failing that, it loads the figure, fills the members
 * with SetZuCvFigInfo and stores them with SaveZuCvFigInfoEntry for later lookups. The members
 * carry the result, and m_strPath must be set before saving. MakeEntry and ReadEntry share one
 * byte layout and must change together.
 */
#include "cad/convkernel/drawing/zucv_file_info_cache.h"

#include <cstring>
#include <memory>

#include "cad/convkernel/base/angle_date_text.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/util/file_info_cache.h"

namespace {

constexpr char kMagic[4] = {'F', 'i', 'g', 0};
// The numbers end at 64; the texts follow, each closed by this byte.
constexpr std::size_t kTextsAt = 64;
constexpr char kTextEnd = '\x01';
constexpr int kTextCount = 9;

// Copies bytes because the fields are packed: the double at 52 is not on an eight-byte boundary.
// The caller must leave room for the whole value.
template <class T>
void Put(std::vector<std::uint8_t>& block, std::size_t at, T value) {
    std::memcpy(block.data() + at, &value, sizeof value);
}

template <class T>
T Get(const std::vector<std::uint8_t>& block, std::size_t at) {
    T value;
    std::memcpy(&value, block.data() + at, sizeof value);
    return value;
}

// The position in the table is the kind number kept in stored entries, and SetZuCvFigInfo tests
// for 0, 1 and 5, so the order must stay. Gives -1 without a converter or for an extension not
// listed.
int FileKind(CQoFig& figure) {
    static const char* const kExtensions[] = {".QVX", ".GHT", ".YBW", ".RK0", ".TLW", ".RKZ"};
    CQoConverter* converter = figure.GetConverter();
    if (converter == nullptr) return -1;
    const CString extension = converter->GetFileExtString();
    for (int kind = 0; kind < 6; ++kind)
        if (extension.CompareNoCase(kExtensions[kind]) == 0) return kind;
    return -1;
}

}  // namespace

// This order is the order of the texts in the stored block, and its first eight places match the
// keys in SetZuCvFigInfo. The index is not checked and must be 0 to 8.
CString* CZuCvFileInfoCache::Text(int i) {
    CString* texts[kTextCount] = {&m_strName,    &m_strNumber,  &m_strDesigner, &m_strNote[0], &m_strNote[1],
                                  &m_strNote[2], &m_strNote[3], &m_strNote[4],  &m_strSummary};
    return texts[i];
}

const CString* CZuCvFileInfoCache::Text(int i) const { return const_cast<CZuCvFileInfoCache*>(this)->Text(i); }

std::vector<std::uint8_t> CZuCvFileInfoCache::MakeEntry() const {
    // Two bytes beyond each text's length cover its end byte and the blank that replaces an empty
    // text; the one added here keeps the last byte zero, as ReadEntry demands. Nine empty texts
    // give 65 + 18 = 83 bytes, of which 82 are filled.
    std::size_t size = kTextsAt + 1;
    for (int i = 0; i < kTextCount; ++i) size += static_cast<std::size_t>(Text(i)->GetLength()) + 2;
    std::vector<std::uint8_t> block(size, 0);
    std::memcpy(block.data(), kMagic, 4);
    Put<std::int32_t>(block, 4, kZuCvFigInfoEntryVersion);
    Put<std::int32_t>(block, 8, m_nFileType);
    Put<std::int32_t>(block, 12, m_nFileVersion);
    Put(block, 16, m_area.Min.x);
    Put(block, 24, m_area.Min.y);
    Put(block, 32, m_area.Max.x);
    Put(block, 40, m_area.Max.y);
    Put<std::uint32_t>(block, 48, m_nStatus);
    Put(block, 52, m_dUnit);
    Put<std::int32_t>(block, 60, static_cast<std::int32_t>(m_nElemCount));
    std::size_t at = kTextsAt;
    for (int i = 0; i < kTextCount; ++i) {
        // An empty text is one blank, so that no piece between two separators is empty.
        const CString text = Text(i)->IsEmpty() ? CString(" ") : *Text(i);
        std::memcpy(block.data() + at, text.GetString(), static_cast<std::size_t>(text.GetLength()));
        at += static_cast<std::size_t>(text.GetLength());
        block[at++] = static_cast<std::uint8_t>(kTextEnd);
    }
    return block;
}

// A refused block leaves the members unchanged. The size test must come first, since the tests
// after it read the block; the zero last byte ends the string handed to Split, which gets no
// length.
bool CZuCvFileInfoCache::ReadEntry(const std::vector<std::uint8_t>& block) {
    // A block from the catalog file is checked before any field of it is read. Only the
    // old version 100 has another layout; every other version is read as this one.
    if (block.size() <= kTextsAt || block.back() != 0 || std::memcmp(block.data(), kMagic, 3) != 0 ||
        Get<std::int32_t>(block, 4) == kZuCvFigInfoOldVersion)
        return false;
    m_nFileType = Get<std::int32_t>(block, 8);
    m_nFileVersion = Get<std::int32_t>(block, 12);
    m_area.Min.x = Get<double>(block, 16);
    m_area.Min.y = Get<double>(block, 24);
    m_area.Max.x = Get<double>(block, 32);
    m_area.Max.y = Get<double>(block, 40);
    m_nStatus = Get<std::uint32_t>(block, 48);
    m_dUnit = Get<double>(block, 52);
    m_nElemCount = Get<std::int32_t>(block, 60);
    CStringArray pieces;
    // The separator is spelled out again here and must stay equal to kTextEnd.
    Split(reinterpret_cast<const char*>(block.data() + kTextsAt), "\x01", pieces);
    for (int i = 0; i < kTextCount; ++i) {
        // Texts beyond the last piece become empty, and the lone blank written for an empty text
        // turns back into an empty one.
        CString text = i < pieces.GetSize() ? pieces[i] : CString();
        if (!text.IsEmpty() && text[0] == ' ') text = text.Mid(1);
        *Text(i) = text;
    }
    return true;
}

void CZuCvFileInfoCache::SetZuCvFigInfo(CQoFig& figure) {
    static const char* const kKeys[8] = {"Name",    "Number",  "Designer", "Note[1]",
                                         "Note[2]", "Note[3]", "Note[4]",  "Note[5]"};
    CQoFigInt* settings = figure.GetFigInt();
    for (int i = 0; i < 8; ++i) *Text(i) = settings != nullptr ? settings->GetFigInfoString(kKeys[i]) : "";
    CZuCvFig* drawing = ZuCvCast<CZuCvFig>(&figure);
    m_strSummary = drawing->GetSummaryName();
    // Despite the member's name, this is the record count reported by the sheet control, or 0
    // without one.
    m_nElemCount = ZuCvSheetCtrl(&figure) != nullptr ? ZuCvSheetCtrl(&figure)->GetSheetRecCount(-1) : 0;
    m_nFileType = FileKind(figure);
    // Stays -1 unless the kind has a version source and the figure carries that data.
    m_nFileVersion = -1;
    CZuCvExtraDataCtrl* extra = drawing->GetZuCvExtraDataCtrl();
    if (extra != nullptr) {
        if ((m_nFileType == 0 || m_nFileType == 5) && extra->IsZuCvHeaderDataExist() != 0)
            m_nFileVersion = extra->GetZuCvHeaderDataEx()->GetFileVersion();
        else if (m_nFileType == 1 && extra->GetZuCadFileVersionData() != nullptr)
            m_nFileVersion = extra->GetZuCadFileVersionData()->GetFileVersion();
    }
    if (settings != nullptr) {
        settings->GetArea(&m_area);
        m_dUnit = settings->GetUnit();
        m_nStatus = settings->GetStatus();
    }
}

void CZuCvFileInfoCache::SaveZuCvFigInfoEntry(CQoFileInfoCache* catalog) {
    if (catalog == nullptr || catalog->IsOpened() == 0) return;
    const std::vector<std::uint8_t> block = MakeEntry();
    // AddInfoEntry takes no path, so the file's entry has to be found or added first.
    if (catalog->FindFileEntry(m_strPath) < 1) catalog->AddFileEntry(m_strPath);
    catalog->AddInfoEntry(kZuCvFigInfoEntryName, static_cast<long>(block.size()), block.data(), 1);
}

int CZuCvFileInfoCache::FindZuCvFigInfoEntry(CString& path) {
    m_strPath = path;
    // Declared at function level so that a catalog opened here lives until the save at the end.
    std::unique_ptr<CQoFileInfoCache> own;
    CQoFileInfoCache* catalog = m_pCatalog;
    if (catalog == nullptr) {
        own = std::make_unique<CQoFileInfoCache>();
        catalog = own->Open(1, 0) == 0 ? own.get() : nullptr;
    }
    if (catalog != nullptr && catalog->IsOpened() != 0 && catalog->FindFileEntry(m_strPath) > 0) {
        if (catalog->IsUpdated(1) != 0) {
            // With the outdated entry dropped, control falls through to the load, and the save
            // adds the file anew.
            catalog->DeleteFileEntry();
        } else if (catalog->FindInfoEntry(kZuCvFigInfoEntryName) > 0) {
            int size = 0;
            catalog->ReadInfo(&size, nullptr);
            if (size > 0) {
                std::vector<std::uint8_t> block(static_cast<std::size_t>(size), 0);
                catalog->ReadInfo(&size, block.data());
                block.resize(static_cast<std::size_t>(size > 0 ? size : 0));
                if (ReadEntry(block)) return 1;
            }
        }
    }
    // Made as the kernel makes drawings: with the converter kernel loaded, one of its own.
    std::unique_ptr<CQoFig> figure(new CZuCvFig(-1));
    if (figure == nullptr || qoGetFigManager().DoLoad(m_strPath, figure.get(), nullptr, nullptr) == 0) return 0;
    SetZuCvFigInfo(*figure);
    SaveZuCvFigInfoEntry(catalog);
    return 1;
}
