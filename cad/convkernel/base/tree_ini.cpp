/*
 * Keeps settings as a tree of named items, loads and saves it as .ini text or as a binary list of
 * the same lines, and reads or writes values by section and key. The lists own their items:
 * ListNotify sets parent and level on adding and deletes on removing. The level ties the tree to
 * the file, where leading blanks carry the nesting: WriteLines derives them from it and LineReader
 * turns them back. Values are held as text and converted at each access, with section and key
 * joined to one path.
 */
#include "cad/convkernel/base/tree_ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/base/text_file.h"
#include "cad/kernel/util/num_string.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/share_lock.h"
#include "platform/text/text.h"

VT_IMPLEMENT_DYNCREATE(CZuListItem, CObject)
VT_IMPLEMENT_DYNCREATE(CZuList, CZuListItem)
VT_IMPLEMENT_DYNCREATE(CZuTreeItem, CZuList)
VT_IMPLEMENT_DYNCREATE(CZuTreeIniItem, CZuTreeItem)
VT_IMPLEMENT_DYNCREATE(CZuTreeIni, CZuTreeIniItem)

namespace files = platform::files;

// ---- CZuList ----

CZuList::~CZuList() {
    Clear();
}

// The list takes ownership: the item must come from new and sit at one position of one list, as
// removal deletes it. A null item is stored as an empty entry.
POSITION CZuList::Add(CZuListItem* item) {
    const POSITION position = m_items.AddTail(item);
    ListNotify(position, eZuListNotify_Added);
    return position;
}

POSITION CZuList::Insert(POSITION position, CZuListItem* item) {
    const POSITION added = position != nullptr ? m_items.InsertBefore(position, item) : m_items.AddHead(item);
    ListNotify(added, eZuListNotify_Added);
    return added;
}

void CZuList::SetItem(POSITION position, CZuListItem* item) {
    m_items.SetAt(position, item);
    ListNotify(position, eZuListNotify_Added);
}

void CZuList::Delete(POSITION position) {
    ListNotify(position, eZuListNotify_Removing);
    m_items.RemoveAt(position);
}

void CZuList::Clear() {
    // Deleting an item only nulls its entry, so the positions stay valid and GetNext can still
    // move on from it.
    for (POSITION position = m_items.GetHeadPosition(); position != nullptr; m_items.GetNext(position))
        ListNotify(position, eZuListNotify_Removing);
    m_items.RemoveAll();
}

POSITION CZuList::IndexOf(const CZuListItem* item) const {
    for (POSITION position = m_items.GetHeadPosition(); position != nullptr;) {
        const POSITION here = position;
        if (m_items.GetNext(position) == item) return here;
    }
    return nullptr;
}

void CZuList::OnNotify(int code, long param) {
    for (POSITION position = m_items.GetHeadPosition(); position != nullptr;)
        if (CZuListItem* item = m_items.GetNext(position)) item->OnNotify(code, param);
}

// Any kind other than Added deletes the item. The entry becomes null, so a second removal notice
// for the same position does nothing.
void CZuList::ListNotify(POSITION position, eZuListNotify kind) {
    CZuListItem* item = m_items.GetAt(position);
    if (item == nullptr) return;
    if (kind == eZuListNotify_Added) {
        item->SetParent(this);
    } else {
        delete item;
        m_items.SetAt(position, nullptr);
    }
}

// ---- CZuTreeItem ----

CZuTreeItem* CZuTreeItem::GetParent() const {
    CZuListItem* parent = CZuListItem::GetParent();
    return parent != nullptr && parent->IsKindOf(VT_RUNTIME_CLASS(CZuTreeItem)) ? static_cast<CZuTreeItem*>(parent)
                                                                               : nullptr;
}

CZuTreeItem* CZuTreeItem::GetItem(POSITION position) const {
    CZuListItem* item = CZuList::GetItem(position);
    return item != nullptr && item->IsKindOf(VT_RUNTIME_CLASS(CZuTreeItem)) ? static_cast<CZuTreeItem*>(item)
                                                                           : nullptr;
}

POSITION CZuTreeItem::IndexOf(const char* name) const {
    const std::string_view wanted(name != nullptr ? name : "");
    for (POSITION position = GetHeadPos(); position != nullptr;) {
        const POSITION here = position;
        GetNextPos(position);
        const CZuTreeItem* item = GetItem(here);
        // Names match byte for byte, case included. The first of several equal names wins, which
        // hides the later ones from path lookups.
        if (item != nullptr && std::string_view(item->GetName().GetString(), item->GetName().GetLength()) == wanted)
            return here;
    }
    return nullptr;
}

namespace {

// One step of a path: the first name, and the rest after its separator ("\" as a
// character of its own); `more` tells whether a separator followed the name.
struct PathStep {
    std::string name;
    std::string rest;
    bool more = false;
};

PathStep FirstStep(std::string_view path) {
    PathStep step;
    const std::size_t at = platform::text::FindOnCharacter(path, "\\");
    // A separator at the very start does not split, so the name is never empty when more is set.
    // "A\B\C" gives name A and rest "B\C".
    if (at == std::string_view::npos || at == 0) {
        step.name = std::string(path);
        return step;
    }
    step.name = std::string(path.substr(0, at));
    step.rest = std::string(path.substr(at + 1));
    step.more = true;
    return step;
}

std::string_view WithoutLeadingSeparator(const char* path) {
    std::string_view p(path != nullptr ? path : "");
    if (!p.empty() && p[0] == '\\') p.remove_prefix(1);
    return p;
}

}  // namespace

CZuTreeItem* CZuTreeItem::GetPathItem(const char* path) {
    CZuTreeItem* node = this;
    std::string remaining(path != nullptr ? path : "");
    for (;;) {
        // A path that ends in a separator arrives here with nothing left: "A\" steps into A, then
        // returns null.
        if (remaining.empty()) return nullptr;
        const PathStep step = FirstStep(WithoutLeadingSeparator(remaining.c_str()));
        const POSITION found = node->IndexOf(step.name.c_str());
        if (found == nullptr) return nullptr;
        node = node->GetItem(found);
        if (!step.more) return node;
        remaining = step.rest;
    }
}

CZuTreeItem* CZuTreeItem::GetForcePathItem(const char* path, CZuTreeItem* parent) {
    CZuTreeItem* node = this;
    // The given parent matters only if the first name is missing; from the second step on, new
    // items go below the child just found or made.
    CZuTreeItem* receiver = parent != nullptr ? parent : this;
    std::string remaining(path != nullptr ? path : "");
    for (;;) {
        if (remaining.empty()) return nullptr;
        const PathStep step = FirstStep(WithoutLeadingSeparator(remaining.c_str()));
        const POSITION found = node->IndexOf(step.name.c_str());
        CZuTreeItem* child;
        if (found != nullptr) {
            child = node->GetItem(found);
        } else {
            auto* made = new CZuTreeIniItem;
            made->SetName(step.name.c_str());
            // A step with more path behind it is a section, the last one a key: "A\B\k" on an
            // empty tree makes headers A and B and the key k.
            made->SetHeader(step.more ? 1 : 0);
            receiver->Add(made);
            child = made;
        }
        if (!step.more) return child;
        node = child;
        receiver = child;
        remaining = step.rest;
    }
}

void CZuTreeItem::ListNotify(POSITION position, eZuListNotify kind) {
    if (kind == eZuListNotify_Added) {
        CZuList::ListNotify(position, kind);
        // The level is one more than this node's and is set at the time of adding, so a tree is
        // built from the top down, each node attached before its children.
        if (CZuTreeItem* child = GetItem(position)) child->SetLevel(m_nLevel + 1);
        return;
    }
    // The grandchildren go first, while the child is still a whole tree item and its own
    // ListNotify override applies; the base call then deletes the child itself.
    if (CZuTreeItem* child = GetItem(position)) child->Clear();
    CZuList::ListNotify(position, kind);
}

// ---- CZuTreeIniItem ----

CZuTreeIniItem* CZuTreeIniItem::GetItem(POSITION position) const {
    CZuListItem* item = CZuList::GetItem(position);
    return item != nullptr && item->IsKindOf(VT_RUNTIME_CLASS(CZuTreeIniItem)) ? static_cast<CZuTreeIniItem*>(item)
                                                                              : nullptr;
}

int CZuTreeIniItem::SetData(const char* text) {
    m_data = text != nullptr ? text : "";
    return 1;
}

int CZuTreeIniItem::GetData(CString& out) {
    out = m_data;
    return 1;
}

// ---- CZuTreeIni: lines ----

namespace {

bool IsIniPath(const char* path) {
    return platform::text::CompareIgnoreAsciiCase(files::SplitPath(path).extension, ".ini") == 0;
}

// Writes parents before children. A header at level n gets n - 1 blanks and a key n - 2, so keys
// line up with their header: a header at level 2 has one blank, and so do its keys at level 3.
// Keys of the root, at level 1, are held at zero.
void WriteLines(CZuTreeItem* node, std::vector<std::string>& lines) {
    for (POSITION position = node->GetHeadPos(); position != nullptr;) {
        const POSITION here = position;
        node->GetNextPos(position);
        CZuTreeItem* item = node->GetItem(here);
        if (item == nullptr) continue;
        const int level = item->GetLevel();
        const auto* ini = item->IsKindOf(VT_RUNTIME_CLASS(CZuTreeIniItem)) ? static_cast<CZuTreeIniItem*>(item) : nullptr;
        if (ini != nullptr && ini->IsHeader()) {
            lines.emplace_back();
            lines.push_back(std::string(static_cast<std::size_t>(std::max(level - 1, 0)), ' ') + "[" +
                            item->GetName().GetString() + "]");
        } else {
            const char* data = item->GetData();
            lines.push_back(std::string(static_cast<std::size_t>(std::max(level - 2, 0)), ' ') +
                            item->GetName().GetString() + "=" + (data != nullptr ? data : ""));
        }
        WriteLines(item, lines);
    }
}

// Blanks, tabs and line ends trimmed at both ends.
std::string_view Trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Rebuilds the tree by recursion, one call per open header. All calls share index_, so a line that
// one node declines is still unread when its parent looks at it. The lines are held by reference
// and must outlive the reader.
class LineReader {
public:
    explicit LineReader(const std::vector<std::string>& lines) : lines_(lines) {}

    void Read(CZuTreeIniItem* node) {
        while (index_ < lines_.size() && !stopped_) {
            const std::string& line = lines_[index_];
            // Empty and blank-only lines are skipped: the original ended the reading
            // (as a success) at a line of blanks, losing the rest of the file.
            const std::size_t content = line.find_last_not_of(" \t");
            if (line.empty() || content == std::string::npos) {
                ++index_;
                continue;
            }
            const std::string_view text = Trimmed(line);
            const bool header = text.size() >= 2 && text.front() == '[' && text.back() == ']';
            const std::size_t blanks = line.find_first_not_of(' ');
            // The level of the node that takes the line, the reverse of WriteLines: "[A]" gives 0,
            // the root; "k=1" gives 1, header A; " [B]" gives 1, below A; " m=2" gives 2, header
            // B. Only blanks count, so a tab ends the indent.
            const long level = static_cast<long>(blanks) + (header ? 0 : 1);
            // A key before the first header belongs to the root itself.
            const bool rootKey = node->GetLevel() == 0 && !header && blanks == 0;
            if (level != node->GetLevel() && !rootKey) return;
            // Bounds the recursion. stopped_ ends the loops of the outer calls too, so nothing
            // from a header that lies too deep onwards is read, while the items read so far
            // remain.
            if (header && node->GetLevel() + 1 > CZuTreeIni::kMaxDepth) {
                stopped_ = true;
                return;
            }
            auto* item = new CZuTreeIniItem;
            // Adding first gives the item its level, which the recursive Read compares with.
            // index_ must also be past the header by then, or that call would read it again.
            node->Add(item);
            ++index_;
            if (header) {
                item->SetHeader(1);
                item->SetName(std::string(text.substr(1, text.size() - 2)).c_str());
                Read(item);
            } else {
                // The first "=" splits, so "a=b=c" gives name a and data "b=c". Blanks beside it
                // stay part of the name and the data. Without one, the item is kept with neither
                // set.
                const std::size_t equal = text.find('=');
                if (equal != std::string_view::npos) {
                    item->SetName(std::string(text.substr(0, equal)).c_str());
                    item->SetData(std::string(text.substr(equal + 1)).c_str());
                }
            }
        }
    }

private:
    const std::vector<std::string>& lines_;
    std::size_t index_ = 0;
    bool stopped_ = false;
};

// The binary form's lines: a count bounded by the bytes that remain (every record takes
// at least its 4-byte length), each a string record.
bool ReadBinaryLines(int fd, std::vector<std::string>& lines) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    unsigned char head[5];
    ssize_t got = ::read(fd, head, sizeof head);
    if (got < 0) return false;
    if (got < 5) return true;  // the file ends before the count: no lines
    const int scramble = head[0] != 0 ? 1 : 0;
    // The top byte is widened to unsigned before the shift, as it could reach the sign bit of an
    // int. A count that comes out negative reads no records.
    const std::int32_t count = static_cast<std::int32_t>(head[1] | (head[2] << 8) | (head[3] << 16) |
                                                         (static_cast<std::uint32_t>(head[4]) << 24));
    // A 25-byte file has room for at most (25 - 5) / 4 = 5 records, so a huge count cannot add
    // more lines than that.
    const std::int64_t room = (static_cast<std::int64_t>(st.st_size) - 5) / 4;
    for (std::int64_t i = 0; i < count && i < room; ++i) lines.emplace_back(BinRead(fd, scramble).GetString());
    return true;
}

}  // namespace

// ---- CZuTreeIni: files ----

int CZuTreeIni::LoadFromFile(const char* path) {
    if (path == nullptr || !files::FileExists(path)) return 0;
    files::FileError error{};
    // The descriptor serves the binary form. For text it only shows that the file opens;
    // ReadTextFileLines opens the path again with stricter sharing, which can still fail.
    const int fd = files::OpenShared(path, files::kAccessRead, files::kShareRead | files::kShareWrite, false, &error);
    if (fd < 0) return 0;
    m_fileName = path;
    // From here on the old tree is gone: a failed read leaves it empty and the name blank, while a
    // failed open above leaves both as they were.
    Clear();
    std::vector<std::string> lines;
    const bool read = IsIniPath(path) ? ReadTextFileLines(path, lines) : ReadBinaryLines(fd, lines);
    ::close(fd);
    if (!read) {
        m_fileName = "";
        return 0;
    }
    LineReader(lines).Read(this);
    return 1;
}

int CZuTreeIni::SaveToFile(const char* path) {
    if (path == nullptr || *path == '\0') return 0;
    std::vector<std::string> lines;
    WriteLines(this, lines);
    if (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
    // Header A with k=1 gives "[A]", "k=1" and this closing empty line, which counts as a record
    // in the binary form.
    lines.emplace_back();
    const bool text = IsIniPath(path);
    // The original deleted the old file first and wrote in place, so a failed save lost
    // it: the tree goes to a temporary file that replaces the old one when complete.
    const files::FileError error = files::WriteFileThroughTemp(path, [&](int fd) -> int {
        m_fileName = path;
        std::string bytes;
        if (text) {
            for (const std::string& line : lines) bytes += line + "\r\n";
        } else {
            const std::uint32_t count = static_cast<std::uint32_t>(lines.size());
            bytes = {'\x01', static_cast<char>(count), static_cast<char>(count >> 8), static_cast<char>(count >> 16),
                     static_cast<char>(count >> 24)};
        }
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return errno != 0 ? errno : EIO;
            done += static_cast<std::size_t>(put);
        }
        if (text) return 0;
        // For the lines "[A]", "k=1" and "" the sum is 5 + 8 + 8 + 5 = 26 bytes, the first 5 being
        // the flag and the count.
        off_t expected = static_cast<off_t>(bytes.size());
        for (const std::string& line : lines) {
            BinWrite(fd, line.c_str(), 1);
            expected += static_cast<off_t>(4 + line.size() + 1);
        }
        // BinWrite does not report a failed write: a short file tells it.
        return ::lseek(fd, 0, SEEK_CUR) == expected ? 0 : EIO;
    });
    return error == files::FileError::Ok ? 1 : 0;
}

// ---- CZuTreeIni: values ----

CZuTreeItem* CZuTreeIni::NodeOf(const char* section, const char* key) {
    // An empty section gives "\key", whose leading separator is dropped, so the key is looked up
    // at the root. A section "A\B" reaches the nested header B.
    const CString path = CString(section != nullptr ? section : "") + "\\" + (key != nullptr ? key : "");
    return GetPathItem(path);
}

void CZuTreeIni::WriteNode(const char* section, const char* key, const char* text) {
    const CString path = CString(section != nullptr ? section : "") + "\\" + (key != nullptr ? key : "");
    // With a section but an empty key the path ends in a separator: the section is made if
    // missing, but no node comes back and nothing is set.
    if (CZuTreeItem* node = GetForcePathItem(path, this)) node->SetData(text);
}

const char* CZuTreeIni::ReadString(const char* section, const char* key, const char* defaultValue) {
    // One buffer for every tree of the process, as the callers expect.
    static CString buffer;
    // The text behind the pointer changes with the next ReadString that finds its key, so a caller
    // that keeps the value copies it.
    return DataOf(section, key, buffer) ? buffer.GetString() : defaultValue;
}

bool CZuTreeIni::DataOf(const char* section, const char* key, CString& data) {
    CZuTreeItem* node = NodeOf(section, key);
    if (node == nullptr) return false;
    // An item without data still counts as found: the callers then work on an empty text instead
    // of returning their default at once.
    if (!node->GetData(data)) data = "";
    return true;
}

int CZuTreeIni::ReadInteger(const char* section, const char* key, int defaultValue) {
    CString data;
    return DataOf(section, key, data) ? CQoNumString(data).GetInt() : defaultValue;
}

double CZuTreeIni::ReadDouble(const char* section, const char* key, double defaultValue) {
    CString data;
    return DataOf(section, key, data) ? CQoNumString(data).GetDouble() : defaultValue;
}

int CZuTreeIni::ReadBoolean(const char* section, const char* key, int defaultValue) {
    CString data;
    if (!DataOf(section, key, data)) return defaultValue;
    // The upper case makes the "True" and "False" of WriteBoolean match; other text, such as "1",
    // gives the default.
    data.MakeUpper();
    if (data == "TRUE") return 1;
    if (data == "FALSE") return 0;
    return defaultValue;
}

int CZuTreeIni::ReadColor(const char* section, const char* key, int defaultValue) {
    CString data;
    if (!DataOf(section, key, data)) return defaultValue;
    // Turns the "$000000FF" that WriteColor makes of 255 into "0x000000FF" for the number parser;
    // a text without "$" is taken as hex digits as well.
    if (!data.IsEmpty() && data[0] == '$') data = data.Mid(1);
    return CQoNumString("0x" + data).GetInt();
}

void CZuTreeIni::WriteString(const char* section, const char* key, const char* text) {
    WriteNode(section, key, text != nullptr ? text : "");
}

void CZuTreeIni::WriteInteger(const char* section, const char* key, int value) {
    WriteNode(section, key, std::to_string(value).c_str());
}

void CZuTreeIni::WriteDouble(const char* section, const char* key, double value) {
    CQoNumString text(3, -1, 0);
    text.SetNum(value);
    WriteNode(section, key, text);
}

void CZuTreeIni::WriteBoolean(const char* section, const char* key, int flag) {
    WriteNode(section, key, flag ? "True" : "False");
}

void CZuTreeIni::WriteColor(const char* section, const char* key, int color) {
    CString text;
    text.Format("$%8.8X", color);
    WriteNode(section, key, text);
}
