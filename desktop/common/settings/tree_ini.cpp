#include "desktop/common/settings/tree_ini.h"

#include <utility>
#include <vector>

#include "desktop/common/files/file_tools.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

bool IsPlainTextName(const std::string& fileName) {
    return platform::text::ToLowerAscii(platform::files::SplitPath(fileName).extension) == ".ini";
}

// The header's name and depth, when the line is a header.
bool ParseHeader(const std::string& line, std::string& name, int& depth) {
    const std::string trimmed = vcl::Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[') return false;
    // The last character must be a single-byte "]", not the trail byte of a character.
    const size_t last = platform::text::CharPrev(trimmed, trimmed.size());
    if (last != trimmed.size() - 1 || trimmed[last] != ']') return false;
    name = trimmed.substr(1, trimmed.size() - 2);
    depth = 1;
    for (char c : line) {
        if (static_cast<unsigned char>(c) > 0x20) break;
        ++depth;
    }
    return true;
}

// The parts of a path between its separators (never a trail byte); empty parts from
// repeated separators, leading or trailing ones are dropped.
std::vector<std::string> SplitTreePath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i < path.size();) {
        const size_t n = platform::text::CharLength(path, i);
        if (n == 1 && path[i] == '\\') {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part.append(path, i, n);
        }
        i += n;
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

// The first "=" of a line (it lies below the trail-byte range, so a byte search is exact).
bool SplitEntry(const std::string& line, std::string_view& name, std::string_view& value) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    name = std::string_view(line).substr(0, eq);
    value = std::string_view(line).substr(eq + 1);
    return true;
}

int FindEntry(const vcl::TStrings& list, const std::string& name) {
    for (int i = 0; i < list.GetCount(); ++i) {
        const std::string line = list.Get(i);
        std::string_view n, v;
        if (SplitEntry(line, n, v) && vcl::CompareText(n, name) == 0) return i;
    }
    return -1;
}

std::string ValueAt(const vcl::TStrings& list, int index) {
    const std::string line = list.Get(index);
    std::string_view n, v;
    SplitEntry(line, n, v);
    return std::string(v);
}

}  // namespace

// ---- TTreeIniItem ----

TTreeIniItem::TTreeIniItem(TTreeIni* ARoot, TTreeIniItem* AParent, int ALevel)
    : Level(ALevel), Root(ARoot), Parent(AParent) {
    if (Parent) Lines.OnChange = vcl::TNotifyEvent::Bind<&TTreeIniItem::LinesChanged>(this);
}

TTreeIniItem::~TTreeIniItem() {
    Lines.OnChange = {};
    // The nodes below are freed deepest first, each when it has no children left, so that
    // a header path as deep as the file makes it does not recurse once per level.
    TTreeIniItem* node = this;
    while (true) {
        const int last = node->GetCount() - 1;
        if (last >= 0) {
            if (auto* child = static_cast<TTreeIniItem*>(node->Items.Get(last))) {
                if (child->GetCount() > 0) {
                    node = child;
                    continue;
                }
            }
            node->Delete(last);
            continue;
        }
        if (node == this) break;
        node = node->Parent;
    }
}

void TTreeIniItem::LinesChanged(vcl::TObject* /*Sender*/) {
    if (Parent) Parent->Changed();
}

vcl::TPersistent* TTreeIniItem::CreateItem(int /*Index*/) {
    return new TTreeIniItem(Root, this, Level + 1);
}

void TTreeIniItem::Change(vcl::TObject* Sender) {
    // Up to the root without recursion: the tree is as deep as its file's header paths.
    TTreeIniItem* node = this;
    for (; node->Parent; node = node->Parent) node->Modified = true;
    if (node == this) {
        Modified = true;
        return;
    }
    node->Change(Sender);
}

std::string TTreeIniItem::GetPath() const {
    std::vector<const std::string*> names;
    for (const TTreeIniItem* node = this; node->Parent; node = node->Parent)
        names.push_back(&node->Name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += "\\";
        path += **it;
    }
    return path;
}

namespace {

// Calls visit(node) for the node and every node below it, parents first, without
// recursion; stops as soon as visit answers true and returns true then.
template <typename Visit>
bool VisitTree(TTreeIniItem* top, Visit visit) {
    std::vector<std::pair<TTreeIniItem*, int>> stack{{top, 0}};
    if (visit(top)) return true;
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next >= node->GetCount()) {
            stack.pop_back();
            continue;
        }
        TTreeIniItem* child = node->GetChild(next++);
        if (visit(child)) return true;
        stack.push_back({child, 0});
    }
    return false;
}

}  // namespace

bool TTreeIniItem::AnyModified() {
    return VisitTree(this, [](TTreeIniItem* node) { return node->Modified; });
}

void TTreeIniItem::SetModified(bool Value) {
    // One pass down and, when clearing, one pass over the whole tree for the root's state:
    // asking the tree again at every node made loading quadratic.
    VisitTree(this, [Value](TTreeIniItem* node) {
        node->Modified = Value;
        return false;
    });
    if (Root == this) return;
    if (Value) {
        Root->Modified = true;
    } else {
        Root->Modified = false;
        Root->Modified = Root->AnyModified();
    }
}

void TTreeIniItem::ReadSection(const vcl::TStrings& Text, int& Index) {
    while (Index < Text.GetCount()) {
        const std::string line = Text.Get(Index);
        std::string name;
        int depth = 0;
        if (!ParseHeader(line, name, depth)) {
            const std::string trimmed = vcl::Trim(line);
            if (!trimmed.empty() && Parent) Lines.Add(trimmed);
            ++Index;
            continue;
        }
        if (depth <= Level) return;
        TTreeIniItem* node = Root->FindPath(GetPath() + "\\" + name);
        ++Index;
        // A header that names no node ("[]", "[\]") leads back to the root, whose lines
        // are the text being read: they are not cleared, and the root reads on.
        if (node == Root) continue;
        node->Lines.Clear();
        node->ReadSection(Text, Index);
    }
}

void TTreeIniItem::WriteChildren(vcl::TStrings& Out) {
    VisitTree(this, [this, &Out](TTreeIniItem* node) {
        if (node == this) return false;
        // A node without lines or children is left out, and so is everything below it
        // (there is nothing); a nameless node writes no header but its children do.
        const std::string name = vcl::Trim(node->Name);
        if (name.empty() || (node->Lines.GetCount() == 0 && node->GetCount() == 0)) return false;
        const std::string indent(static_cast<size_t>(node->Level - 1), ' ');
        Out.Add(indent + "[" + name + "]");
        for (int l = 0; l < node->Lines.GetCount(); ++l) {
            const std::string text = vcl::Trim(node->Lines.Strings(l));
            if (!text.empty()) Out.Add(indent + text);
        }
        Out.Add("");
        return false;
    });
}

// ---- TTreeIni ----

TTreeIni::TTreeIni(const std::string& AFileName)
    : TTreeIniItem(this, nullptr, 0), FileName(AFileName) {
    Name = AFileName;
    if (!AFileName.empty()) LoadFromFile(AFileName, 3);
}

TTreeIni::~TTreeIni() {
    if (Modified && !Name.empty()) {
        try {
            SaveToFile(Name, 0);
        } catch (...) {
        }
    }
}

void TTreeIni::Change(vcl::TObject* /*Sender*/) {
    Modified = true;
}

TTreeIniItem* TTreeIni::FindPath(const std::string& Path) {
    TTreeIniItem* node = this;
    for (const std::string& part : SplitTreePath(Path)) {
        // Children are found through an index by folded name, made again whenever the
        // number of children changed behind it: loading a file of many sections walked
        // over all siblings for each one. The first child with a name wins, as in a walk.
        if (node->IndexedCount != node->GetCount()) {
            node->ChildSlots.clear();
            for (int i = node->GetCount() - 1; i >= 0; --i)
                node->ChildSlots[platform::text::ToLowerAscii(node->GetChild(i)->Name)] = i;
            node->IndexedCount = node->GetCount();
        }
        std::string key = platform::text::ToLowerAscii(part);
        TTreeIniItem* next = nullptr;
        const auto hit = node->ChildSlots.find(key);
        if (hit != node->ChildSlots.end()) {
            TTreeIniItem* child = node->GetChild(hit->second);
            if (platform::text::CompareIgnoreAsciiCase(child->Name, part) == 0) next = child;
            for (int i = 0; i < node->GetCount() && !next; ++i) {
                child = node->GetChild(i);
                if (platform::text::CompareIgnoreAsciiCase(child->Name, part) == 0) next = child;
            }
        }
        if (!next) {
            const int slot = node->Add();
            next = node->GetChild(slot);
            node->ChildSlots[std::move(key)] = slot;
            node->IndexedCount = node->GetCount();
        }
        next->Name = part;
        node = next;
    }
    return node;
}

std::string TTreeIni::ReadString(const std::string& Path, const std::string& Name,
                                 const std::string& Default) {
    return GetStringsValueDef(*GetSection(Path), Name, Default);
}

int TTreeIni::ReadInteger(const std::string& Path, const std::string& Name, int Default) {
    return GetStringsInt(*GetSection(Path), Name, Default);
}

bool TTreeIni::ReadBool(const std::string& Path, const std::string& Name, bool Default) {
    return GetStringsBool(*GetSection(Path), Name, Default);
}

void TTreeIni::LoadFromFile(const std::string& AFileName, int Mode) {
    const std::string name = AFileName.empty() ? FileName : AFileName;
    if (!FileExistsEx(name)) return;
    if (IsPlainTextName(name)) {
        vcl::TMemoryStream file;
        LoadFileToStream(name, file);
        Lines.SetText(std::string_view(file.Memory(), static_cast<size_t>(file.GetSize())));
    } else {
        Lines.LoadFromRecordFile(name);
    }
    TExtList::Clear();
    int index = 0;
    ReadSection(Lines, index);

    if (Mode == 3 && (FileName == name || Name == name || Name.empty())) {
        SetModified(false);
        FileName = name;
        if (!Name.empty()) Name = name;
    }
    if (FileName.empty()) {
        FileName = name;
        SetModified(false);
    }
}

void TTreeIni::LoadFromLines(const vcl::TStrings& Text) {
    Lines.BeginUpdate();
    Lines.Clear();
    Lines.AddStrings(Text);
    Lines.EndUpdate();
    TExtList::Clear();
    int index = 0;
    ReadSection(Lines, index);
    SetModified(false);
}

vcl::TStrings* TTreeIni::GetStrings() {
    if (!Modified) return &Lines;
    if (GetCount() > 0) {
        // The preamble is what stands before the text's first header, however that
        // header is written ("[A\B]", indented) and also when there is none yet: only
        // the lines from the first header on are replaced by the tree.
        std::string name;
        int depth = 0;
        int at = 0;
        while (at < Lines.GetCount() && !ParseHeader(Lines.Get(at), name, depth)) ++at;
        while (Lines.GetCount() > at) Lines.Delete(Lines.GetCount() - 1);
    }
    WriteChildren(Lines);
    return &Lines;
}

void TTreeIni::SaveToFile(const std::string& AFileName, int Mode) {
    vcl::TStrings* text = GetStrings();
    const std::string name = AFileName.empty() ? FileName : AFileName;
    const bool hasContent = text->GetCount() > 0 || FileExistsEx(name);
    if (!hasContent || !(Modified || name != FileName || Mode == 1)) return;

    const std::string folder = platform::files::SplitPath(name).folder;
    if (!folder.empty() && !DirectoryExistsEx(folder)) ForceDirectoriesEx(folder);
    if (IsPlainTextName(name)) {
        if (platform::files::WriteFileAtomic(name, Lines.GetText()) !=
            platform::files::FileError::Ok)
            throw vcl::EFCreateError("Cannot create file \"" + name + "\"");
    } else {
        Lines.SaveToRecordFile(name, true);
    }

    const bool hadFileName = !FileName.empty();
    if (Name == name || Name.empty()) {
        SetModified(false);
        FileName = name;
        if (!Name.empty()) Name = name;
    }
    if (!hadFileName) {
        FileName = name;
        SetModified(false);
    }
}

// ---- String-list helpers ----

std::string GetStringsValue(const vcl::TStrings& List, const std::string& Name) {
    const int i = FindEntry(List, Name);
    return i < 0 ? std::string() : ValueAt(List, i);
}

std::string GetStringsValueSafe(const vcl::TStrings* List, const std::string& Name) {
    if (!List) return {};
    try {
        return GetStringsValue(*List, Name);
    } catch (...) {
        return {};
    }
}

std::string GetStringsValueDef(const vcl::TStrings& List, const std::string& Name,
                               const std::string& Default) {
    const int i = FindEntry(List, Name);
    return i < 0 ? Default : ValueAt(List, i);
}

int GetStringsInt(const vcl::TStrings& List, const std::string& Name, int Default) {
    std::int32_t value = 0;
    const int i = FindEntry(List, Name);
    return i >= 0 && vcl::TryStrToInt(ValueAt(List, i), value) ? value : Default;
}

bool GetStringsBool(const vcl::TStrings& List, const std::string& Name, bool Default) {
    const int i = FindEntry(List, Name);
    if (i < 0) return Default;
    const std::string value = ValueAt(List, i);
    return value.empty() ? Default : value == "True";
}
