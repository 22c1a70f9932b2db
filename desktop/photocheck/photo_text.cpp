/*
 * Cleans, converts and searches CP932 text for the photo import and file renaming, and handles a
 * few related files and messages. The text functions advance by CharLength, so a double-byte
 * character is compared or copied whole. FindText and ReplaceText carry that rule into the
 * quoting, the separator clean-up and the position search. The file functions decide by extension
 * or base name, and the settings query needs host settings to give anything but false.
 */
#include "desktop/photocheck/photo_text.h"

#include <QApplication>

#include <array>

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/csv_list.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/graphics/preview_graphic.h"
#include "desktop/common/settings/tree_ini.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/photocheck/ent_info.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/strings.h"
#include "platform/vcl/rtl/text_functions.h"

using platform::text::CharLength;

// The scan starts at 0 even when From is larger, because From might fall inside a double-byte
// character. In "表\" (95 5C 5C) the backslash is found at 2, not at the trail byte at 1.
std::size_t FindSingleByte(std::string_view Text, char Ch, std::size_t From) {
    for (std::size_t i = 0; i < Text.size(); i += CharLength(Text, i))
        if (i >= From && Text[i] == Ch && CharLength(Text, i) == 1) return i;
    return std::string_view::npos;
}

// Near the end substr returns fewer bytes than the pattern has, so the comparison fails without a
// length check.
std::size_t FindText(std::string_view Text, std::string_view Pattern) {
    if (Pattern.empty()) return 0;
    for (std::size_t i = 0; i < Text.size(); i += CharLength(Text, i))
        if (Text.substr(i, Pattern.size()) == Pattern) return i;
    return std::string_view::npos;
}

std::string ReplaceText(std::string_view Text, std::string_view Old, std::string_view New) {
    // An empty pattern would match everywhere without advancing, and the loop would never end.
    if (Old.empty()) return std::string(Text);
    std::string out;
    for (std::size_t i = 0; i < Text.size();) {
        if (Text.substr(i, Old.size()) == Old) {
            // The inserted text is not searched again, so New may contain Old, as when QuoteLines
            // doubles a quote.
            out += New;
            i += Old.size();
            continue;
        }
        const std::size_t n = CharLength(Text, i);
        out.append(Text.substr(i, n));
        i += n;
    }
    return out;
}

// Judges one byte alone. A caller with double-byte text must first make sure the byte is a whole
// character, since the trail byte of 表 equals a backslash.
bool IsForbiddenFileNameChar(char Ch) {
    return std::string_view("\\/:,;*?\"<>|").find(Ch) != std::string_view::npos;
}

// An allowed key returns at once, unchanged. A forbidden one is cleared only after the message is
// closed.
void FilterFileNameKey(char& Key) {
    if (!IsForbiddenFileNameChar(Key)) return;
    QApplication::beep();
    platform::ui::Message m;
    m.text =
        "ﾌｧｲﾙ名には、以下の文字を使う事はできません。\r\n\r\n"
        "              \\ / : , ; * ? \" < > |";
    m.type = platform::ui::MessageType::Information;
    m.buttons = platform::ui::kOk;
    platform::ui::ShowMessage(m);
    Key = 0;
}

std::string RemoveForbiddenChars(std::string_view Name) {
    std::string out;
    for (std::size_t i = 0; i < Name.size();) {
        const std::size_t n = CharLength(Name, i);
        // Only a character of length 1 is tested, so the trail byte 5C of ソ stays.
        if (!(n == 1 && IsForbiddenFileNameChar(Name[i]))) out.append(Name.substr(i, n));
        i += n;
    }
    return out;
}

// Text without lines gives an empty result, not a pair of quotes.
std::string QuoteLines(std::string_view Text) {
    vcl::TStringList lines;
    lines.SetText(Text);
    std::string out;
    for (int i = 0; i < lines.GetCount(); ++i) {
        if (i > 0) out += ",";
        out += "'" + ReplaceText(lines.Get(i), "'", "''") + "'";
    }
    return out;
}

// The breaks stand between entries only, with none after the last: a,"b,c",d becomes the three
// lines a, b,c and d.
std::string SplitToLines(std::string_view Text) {
    vcl::TStringList entries;
    SplitCsvLine(Text, entries);
    std::string out;
    for (int i = 0; i < entries.GetCount(); ++i) {
        if (i > 0) out += "\r\n";
        out += entries.Get(i);
    }
    return out;
}

// The replacements run in order, each on the result of the one before. "幅：設 100; 実 99" first
// becomes "幅：設 100、実 99" and then "幅: 設 100、実 99".
std::string NormalizeSkoKan(std::string_view Text) {
    std::string s(Text);
    s = ReplaceText(s, "｜", "、");
    s = ReplaceText(s, "; ", "、");
    s = ReplaceText(s, "; ", "、");
    s = ReplaceText(s, "：設", ": 設");
    s = ReplaceText(s, "：実", ": 実");
    // The results of the two steps above have a space after the colon, so they do not match here
    // and get no second one.
    s = ReplaceText(s, ":設", ": 設");
    s = ReplaceText(s, ":実", ": 実");
    s = ReplaceText(s, "|", "、");
    // Must come after the "; " step. Run earlier, it would leave the space behind: "100; 実" would
    // turn into "100、 実".
    s = ReplaceText(s, ";", "、");
    return s;
}

namespace {

// The full form is compared as CP932 bytes, two for each symbol, so the literals have to be
// compiled in that encoding.
struct SymbolPair {
    const char* full;
    char half;
};

constexpr std::array<SymbolPair, 29> kSymbols = {{
    {"！", '!'}, {"＃", '#'}, {"＄", '$'},  {"％", '%'}, {"＆", '&'}, {"（", '('},
    {"）", ')'}, {"＊", '*'}, {"＋", '+'},  {"，", ','}, {"．", '.'}, {"／", '/'},
    {"：", ':'}, {"；", ';'}, {"＜", '<'},  {"＝", '='}, {"＞", '>'}, {"？", '?'},
    {"＠", '@'}, {"［", '['}, {"￥", '\\'}, {"］", ']'}, {"＾", '^'}, {"＿", '_'},
    {"｀", '`'}, {"｛", '{'}, {"｜", '|'},  {"｝", '}'}, {"￣", '~'},
}};

}  // namespace

// Letters and digits are not in the table and stay full-width: "Ａ（１）" becomes "Ａ(１)", or "Ａ１" with
// Drop.
std::string ToHalfWidthSymbols(std::string_view Text, bool Drop) {
    std::string out;
    for (std::size_t i = 0; i < Text.size();) {
        const std::size_t n = CharLength(Text, i);
        const std::string_view ch = Text.substr(i, n);
        i += n;
        const SymbolPair* pair = nullptr;
        // Each full form is two bytes long, so other lengths skip the search.
        if (n == 2)
            for (const SymbolPair& p : kSymbols)
                if (ch == p.full) pair = &p;
        if (!pair)
            out.append(ch);
        else if (!Drop)
            out += pair->half;
    }
    return out;
}

// A single pass over the input keeps the & of an entity just written from being escaped again.
std::string EscapeXml(std::string_view Text) {
    std::string out;
    for (std::size_t i = 0; i < Text.size();) {
        const std::size_t n = CharLength(Text, i);
        if (n == 1) {
            switch (Text[i]) {
                case '"':
                    out += "&quot;";
                    break;
                case '&':
                    out += "&amp;";
                    break;
                case '\'':
                    out += "&apos;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                default:
                    out += Text[i];
                    break;
            }
        } else {
            out.append(Text.substr(i, n));
        }
        i += n;
    }
    return out;
}

// With "c" and "b" in "abcb" the offsets are 2 and 1; the smaller one plus 1 gives 2. The start
// value npos is the largest size_t, so any hit replaces it.
int FirstPosOfAny(const std::vector<std::string>& Texts, std::string_view Data) {
    std::size_t best = std::string_view::npos;
    for (const std::string& t : Texts) {
        // FindText reports an empty text at 0, which would make the result 1 for any data.
        if (t.empty()) continue;
        best = std::min(best, FindText(Data, t));
    }
    return best == std::string_view::npos ? 0 : static_cast<int>(best) + 1;
}

int TextMeasure(std::string_view Text, bool InBytes) {
    return InBytes ? static_cast<int>(Text.size()) : CharCount(Text);
}

void WriteBackupPlaceholder(const std::string& Path) {
    TTreeIni tree;
    // The tree starts empty, so GetSection creates the section; the tree keeps ownership and
    // writes it on saving.
    vcl::TStrings& info = *tree.GetSection("Backup Info");
    info.Add("EIType=etFen");
    info.Add("Version=600");
    info.Add("RefCount=0");
    info.Add("MediaNo=1");
    vcl::TStrings& folder = *tree.GetSection("Folder Tree\\Fld 0");
    folder.Add("FldName=このデータは最新版のフェンデルで取り込んでください。");
    folder.Add("PctCount=0");
    folder.Add("ErrCount=0");
    folder.Add("State=0");
    ForceDeleteFile(Path);
    tree.SaveToFile(Path, 1);
}

void CopyFilesByBaseName(const std::string& Base, const std::string& NewBase) {
    std::vector<platform::files::FindData> found;
    if (platform::files::FindFiles(Base + ".*", 0, found) != platform::files::FileError::Ok) return;
    const std::string folder = vcl::ExtractFilePath(Base);
    const std::string baseName = vcl::ExtractFileName(Base);
    for (const auto& entry : found) {
        if (entry.attributes & 0x10) continue;  // a folder
        const std::string ext = vcl::ExtractFileExt(entry.name);
        const std::string stem = entry.name.substr(0, entry.name.size() - ext.size());
        // The pattern also finds names with a further dot: for R1 it matches R1.A.JPG, whose stem
        // R1.A differs and is passed over.
        if (!vcl::AnsiSameText(stem, baseName)) continue;
        const std::string target = NewBase + ext;
        if (CopyFileOverwrite(folder + entry.name, target)) ClearReadOnly(target);
    }
}

int ShowTopMessage(const std::string& Text, int Kind, unsigned Buttons, int HelpContext) {
    TStayOnTopForms& forms = GetStayOnTopForms();
    // Lowering the other windows has to come before the box, and restoring them after it, so the
    // answer is held in a variable meanwhile.
    forms.NormalizeTopMosts(true);
    platform::ui::Message m;
    m.text = Text;
    m.type = static_cast<platform::ui::MessageType>(Kind);
    m.buttons = Buttons;
    m.helpContext = HelpContext;
    const int result = platform::ui::ShowMessage(m);
    forms.RestoreTopMosts();
    return result;
}

bool IsSaveOrgCad(int DtdVersion) {
    if (DtdVersion <= 4) return false;
    const vcl::TStrings* section = HostSettingsSection("Cnv_Info");
    // The section is null without host settings. The value must be exactly "True", in this letter
    // case.
    return section && GetStringsValue(*section, "SaveOrgCAD") == "True";
}

bool IsPictureFileName(const std::string& FileName) {
    const std::string ext = vcl::UpperCase(vcl::ExtractFileExt(FileName));
    if (ext.empty()) return false;
    // The upper-case copy serves only the two fixed extensions; the register receives the name as
    // it came.
    return ext == ".RK1" || ext == ".KZ1" || GraphicInfo().GraphicClassOf(FileName) != nullptr;
}

// Cuts by the length of the extension: "R1.RK1" loses four of its six bytes and gives "R1". An
// unknown extension counts as part of the name and stays.
std::string StripPictureExt(const std::string& FileName) {
    if (!IsPictureFileName(FileName)) return FileName;
    return FileName.substr(0, FileName.size() - vcl::ExtractFileExt(FileName).size());
}

// ".RK1" and ".KZ1" have no exception here, unlike in IsPictureFileName: up to version 4 the
// register alone decides.
bool IsRefFileUsable(const std::string& FileName, int DtdVersion) {
    if (DtdVersion > 4) return true;
    const vcl::TGraphicClass graphic = GraphicInfo().GraphicClassOf(FileName);
    // The PDF preview is known by its class name: its class lives with the previews.
    return graphic != nullptr && std::string_view(graphic->Name) != "TGraphicPDF";
}
