/*
 * Finds the raster files and the attribute file that an SXF drawing names, and writes changed
 * names back into both the drawing and its attribute file. TCustomSXFParser holds the common
 * course: GetAttributeStyle decides between two ways of naming rasters, and the scans and the
 * renaming branch on its answer. The P21 and SFC classes add what differs in the text, namely
 * which lines name a raster, where the name stands and how it is quoted or encoded. The free
 * functions at the end choose a parser by extension and unpack archives into a temporary folder.
 * Scans raise EOpenFileException when a file cannot be opened, while failures to rewrite one are
 * shown as messages.
 */
#include "desktop/inspector/model/reading/sxf_parser.h"

#include <filesystem>
#include <vector>

#include "desktop/common/bindings/graphic_cad_library.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/inspector/model/reading/sxf_line_reader.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/sxf/p21_text.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/format.h"
#include "platform/xml/document.h"

namespace {

using platform::text::CharLength;
constexpr std::size_t npos = std::string_view::npos;

// Read only in drawings of style 1; a line with one of the two markers below makes a drawing style
// 2.
constexpr std::string_view kRasterMarker = "$$RASTER$$";
constexpr std::string_view kAttributeUse = "$$ATRU$$";
constexpr std::string_view kAttributeFile = "$$ATRF$$";
// "画像" in the P21 form.
constexpr std::string_view kP21Image = "\\X2\\753B50CF\\X0\\";
constexpr std::string_view kSfcImage = "$$画像$$";

// ---- Lead-byte aware search: a trail byte (such as the 5C of "表") never starts a match ----

std::size_t Find(std::string_view Text, std::string_view Pattern, std::size_t From = 0) {
    if (Pattern.empty()) return npos;
    // Starts at 0 whatever From is, since character boundaries can only be counted from the start;
    // positions before From are walked but not compared. The sum in the condition also covers a
    // text shorter than the pattern, where a difference of sizes would wrap around.
    for (std::size_t i = 0; i + Pattern.size() <= Text.size(); i += CharLength(Text, i)) {
        if (i >= From && Text.compare(i, Pattern.size(), Pattern) == 0) return i;
    }
    return npos;
}

std::size_t FindLast(std::string_view Text, std::string_view Pattern) {
    if (Pattern.empty()) return npos;
    // One walk over the characters: every match starts on a character boundary, as Find's.
    std::size_t last = npos;
    for (std::size_t i = 0; i + Pattern.size() <= Text.size(); i += CharLength(Text, i)) {
        if (Text.compare(i, Pattern.size(), Pattern) == 0) last = i;
    }
    return last;
}

bool Contains(std::string_view Text, std::string_view Pattern) {
    return Find(Text, Pattern) != npos;
}

std::string ReplaceAllText(std::string_view Text, std::string_view Pattern, std::string_view With) {
    if (Pattern.empty()) return std::string(Text);
    // One walk over the character boundaries counted from the start, as Find counts
    // them: a match ending inside a double-byte character does not shift them.
    std::string out;
    std::size_t from = 0;
    for (std::size_t i = 0; i + Pattern.size() <= Text.size(); i += CharLength(Text, i)) {
        // Positions inside the last match are passed over, so matches do not overlap: "aa" by "b"
        // in "aaa" gives "ba". Text put in is not searched again.
        if (i < from || Text.compare(i, Pattern.size(), Pattern) != 0) continue;
        out.append(Text.substr(from, i - from)).append(With);
        from = i + Pattern.size();
    }
    return out.append(Text.substr(from));
}

// The position of the file name's extension (its last "." after the last separator);
// the text's size when it has none.
std::size_t ExtensionStart(std::string_view Text) {
    std::size_t dot = npos;
    for (std::size_t i = 0; i < Text.size(); i += CharLength(Text, i)) {
        if (Text[i] == '.') dot = i;
        // A separator voids the dots before it: "a.b/c" has no extension. Walking by characters
        // keeps the trail byte 5C of "表" from counting as a separator.
        if (Text[i] == '/' || Text[i] == '\\') dot = npos;
    }
    return dot == npos ? Text.size() : dot;
}

// The single-byte katakana of CP932. The cast matters where char is signed, as these bytes would
// be negative there and fail the comparison.
bool IsHalfWidthKatakana(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xA1 && b <= 0xDF;
}

void OpenOrRaise(TSxfLineReader& Reader, const std::string& Path) {
    if (!Reader.Open(Path)) RaiseOpenFileError();
}

// The name of a "$$RASTER$$" line: from behind the marker up to and with the first "TIF"
// after it; Length also covers the "F" of a "TIFF" there. Npos when the line has none.
struct RasterSpan {
    std::size_t start = npos;
    std::size_t length = 0;
    bool tiff = false;
};
RasterSpan FindRasterSpan(std::string_view Line) {
    RasterSpan span;
    const std::size_t marker = Find(Line, kRasterMarker);
    if (marker == npos) return span;
    // Upper case only for the search, so that ".tif" is found too; the callers cut the name from
    // the line itself.
    const std::string upper = platform::text::ToUpperAscii(Line);
    const std::size_t start = marker + kRasterMarker.size();
    const std::size_t tif = Find(upper, "TIF", start);
    if (tif == npos) return span;
    span.start = start;
    // "$$RASTER$$a.tiff" gives start 10 and length 5, which is "a.tif", with tiff set. The second
    // "f" is left to the callers: GetRasterFileList appends an "F", and the renaming looks at the
    // byte behind the span.
    span.length = tif + 3 - start;
    span.tiff = Contains(upper, "TIFF");
    return span;
}

// Appends the path unless it is listed already (compared as Windows compares names).
void AddUnique(vcl::TStringList& List, const std::string& Path) {
    for (int i = 0; i < List.GetCount(); ++i) {
        if (platform::text::CompareIgnoreAsciiCase(List.Get(i), Path) == 0) return;
    }
    List.Add(Path);
}

// The texts of the "Attr" elements named "画像" below the element, in document order.
void CollectImageAttributes(const platform::xml::Node* Root, const std::string& Folder,
                            vcl::TStringList& List) {
    // An explicit stack: the depth is the file's to choose.
    struct Frame {
        const platform::xml::Node* node;
        std::size_t next;
    };
    std::vector<Frame> stack{{Root, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const auto children = frame.node->ChildNodes();
        if (frame.next >= children.size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before a child is pushed: push_back may move the frames, after which
        // the reference frame must not be used.
        const platform::xml::Node* child = children[frame.next++];
        if (child->NodeType() != platform::xml::NodeType::Element) continue;
        const std::string* name = child->GetAttribute("name");
        if (child->NodeName() == "Attr" && name != nullptr && *name == "画像" &&
            child->IsTextElement()) {
            AddUnique(List, Folder + child->Text());
        } else if (child->HasChildNodes()) {
            stack.push_back({child, 0});
        }
    }
}

// Writes the text as the file, lifting a read-only attribute for the write. False with
// the error when the write fails (the file then stays as it was).
bool RewriteFile(const std::string& Path, const std::string& Text,
                 platform::files::FileError& Error) {
    const std::uint32_t attributes = platform::files::GetFileAttributes(Path);
    // The value for a failed query has the read-only bit set as well, so it has to be ruled out
    // first.
    const bool readOnly = attributes != 0xFFFFFFFFu && (attributes & 0x01) != 0;
    if (readOnly) platform::files::SetFileAttributes(Path, attributes & ~0x01u);
    Error = platform::files::WriteFileAtomic(Path, Text);
    if (readOnly) {
        // The attributes are queried again rather than put back from before, so what the write did
        // to the others stands. This runs after a failed write too, and the file is read-only
        // again either way.
        platform::files::SetFileAttributes(Path, platform::files::GetFileAttributes(Path) | 0x01u);
    }
    return Error == platform::files::FileError::Ok;
}

// Shows two messages in turn: the system's text for the code with its number, such as " ( 30 )",
// then the notice that the raster names were not rewritten.
void ReportRenameFailure(std::uint32_t Code) {
    platform::ui::ShowMessage(
        {SysErrorMessage(Code) + vcl::Format(" ( %d )", static_cast<int>(Code)),
         {},
         platform::ui::MessageType::Warning,
         platform::ui::kOk});
    platform::ui::ShowMessage({"ラスタ名の書き直しに失敗しました。",
                               {},
                               platform::ui::MessageType::Error,
                               platform::ui::kOk});
}

// Every line of the file, each ended with CR LF; false when the file cannot be read.
template <class EditLine>
bool RewriteLines(const std::string& Path, std::string& Out, EditLine&& Edit) {
    // Gathers the new text in memory and writes nothing. After a failed read Out holds only part
    // of the file, so the caller must look at the result before it writes. Edit gets a view that
    // the next ReadLine voids and has to return a text of its own.
    TSxfLineReader reader;
    if (!reader.Open(Path)) return false;
    std::string_view line;
    while (reader.ReadLine(line)) Out.append(Edit(line)).append("\r\n");
    // ReadLine returns false at the end and on an error alike; without this test a file read
    // halfway would be written back cut short.
    return !reader.Failed();
}

// TSxfLineReader only tells that a read failed, not why, so this code stands in for the reason in
// the message.
constexpr std::uint32_t kReadFault = 30;

}  // namespace

EOpenFileException::EOpenFileException()
    : vcl::Exception("ファイルの読み込みに失敗したため、取り込みを中断します。") {}

void RaiseOpenFileError() {
    throw EOpenFileException();
}

// ---- Texts ----

std::string TCustomSXFParser::ToUtf16Hex(std::string_view Text) {
    return platform::sxf::ToUtf16Hex(Text);
}

// Neighbouring wide characters share one run, and the extension is copied as it is: "画像1.TIF"
// becomes "\X2\753B50CF\X0\1.TIF". DecodeSxfText is the way back.
std::string TCustomSXFParser::EncodeSxfText(std::string_view Text) {
    const std::size_t extension = ExtensionStart(Text);
    const std::string_view body = Text.substr(0, extension);
    std::string out;
    bool open = false;
    for (std::size_t i = 0; i < body.size();) {
        const std::size_t length = CharLength(body, i);
        const bool wide = length == 2 || IsHalfWidthKatakana(body[i]);
        if (wide != open) {
            out += wide ? "\\X2\\" : "\\X0\\";
            open = wide;
        }
        if (wide) {
            out += ToUtf16Hex(body.substr(i, length));
        } else {
            out += body[i];
        }
        i += length;
    }
    // A body that ends in a wide character still has its run open.
    if (open) out += "\\X0\\";
    return out.append(Text.substr(extension));
}

std::string TCustomSXFParser::DecodeSxfText(std::string_view Text) {
    const std::size_t extension = ExtensionStart(Text);
    const std::string_view body = Text.substr(0, extension);
    std::string out;
    for (std::size_t i = 0; i < body.size();) {
        // Tested on character boundaries only, so a trail byte 5C does not open a run.
        if (body.compare(i, 4, "\\X2\\") != 0) {
            const std::size_t length = CharLength(body, i);
            out.append(body.substr(i, length));
            i += length;
            continue;
        }
        const std::size_t digits = i + 4;
        std::size_t close = body.find("\\X0\\", digits);
        // In "\X2\753B50CF\X0\1.TIF" the digits are at 4 to 11 and the close at 12, so two units
        // are read and the walk goes on at 16. Without a close the run lasts to the end of the
        // body.
        const std::size_t stop = close == npos ? body.size() : close;
        std::u16string units;
        // Four digits make a unit. A rest of fewer than four is dropped, and so is a group that is
        // not a hex number.
        for (std::size_t k = digits; k + 4 <= stop; k += 4) {
            const int value = platform::sxf::ParseHexUnit(body.substr(0, stop), k);
            if (value >= 0) units += static_cast<char16_t>(value);
        }
        out += platform::text::Utf16ToCp932(units);
        i = close == npos ? body.size() : close + 4;
    }
    return out.append(Text.substr(extension));
}

// Brings a raster name into the form it has inside the attribute file. The renaming searches that
// file as text, so a name with an ampersand or an apostrophe would not be found unescaped.
std::string EscapeXmlText(std::string_view Text) {
    std::string out;
    for (std::size_t i = 0; i < Text.size();) {
        const std::size_t length = CharLength(Text, i);
        if (length == 1 && Text[i] == '&') {
            out += "&amp;";
        } else if (length == 1 && Text[i] == '\'') {
            out += "&apos;";
        } else {
            out.append(Text.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string MakeRevisionOneName(const std::string& FileName) {
    const std::size_t extension = ExtensionStart(FileName);
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < extension; i += CharLength(FileName, i)) {
        if (FileName[i] == '/' || FileName[i] == '\\') nameStart = i + 1;
    }
    // Counts bytes without folder and extension. "/D0PL001Z.SFC" has 8 and becomes
    // "/D1PL001Z.SFC"; a name of another length gives an empty text.
    if (extension - nameStart != 8) return {};
    std::string result = FileName;
    result[nameStart + 1] = '1';
    return result;
}

// ---- Shared scanning ----

int TCustomSXFParser::GetAttributeStyle(const std::string& Drawing) const {
    const std::string file = UnpackSxfArchive(Drawing);
    // Declared before the reader and so destroyed after it: the file is closed by the time its
    // folder goes. The destructor also runs when opening throws. It removes the whole unpacking
    // folder, for a plain drawing too, so a path unpacked earlier does not outlive this call.
    struct CleanUp {
        ~CleanUp() { DeleteDecompressFolder(); }
    } cleanUp;
    TSxfLineReader reader;
    OpenOrRaise(reader, file);
    std::string_view line;
    // Searches for the shared start of the three markers by bytes, then confirms a full marker on
    // character boundaries. One such line is enough for style 2; a drawing without any is style 1.
    while (reader.FindLine("$$ATR", line)) {
        if (Contains(line, "$$ATRU$$") || Contains(line, "$$ATRF$$") || Contains(line, "$$ATRS$$"))
            return 2;
    }
    return 1;
}

std::string TCustomSXFParser::GetRasterFileList(const std::string& Drawing) const {
    const int style = GetAttributeStyle(Drawing);
    const std::string folder = vcl::ExtractFilePath(Drawing);
    TSxfLineReader reader;
    OpenOrRaise(reader, Drawing);
    std::string_view line;
    // Style 1 names one raster, on the first marker line. The quotes keep a path with blanks or
    // commas a single item when it is read as comma text.
    if (style == 1) {
        if (!reader.FindLine(kRasterMarker, line)) return {};
        const RasterSpan span = FindRasterSpan(line);
        if (span.start == npos) return {};
        return "\"" + folder + std::string(line.substr(span.start, span.length)) +
               (span.tiff ? "F" : "") + "\"";
    }
    // One pass over the drawing for both: every marker starts with "$$".
    vcl::TStringList list;
    std::string attributeLine;
    bool namesAttributes = false;
    while (reader.FindLine("$$", line)) {
        if (!namesAttributes && Contains(line, kAttributeFile)) {
            // A copy, because the line is void after the next FindLine. The first attribute file
            // line counts; later ones are passed over.
            attributeLine = line;
            namesAttributes = true;
        }
        if (!Contains(line, kAttributeUse) || !IsRasterLine(line)) continue;
        const std::string name = GetRasterName(line);
        if (!name.empty()) AddUnique(list, folder + name);
    }
    const std::string attributes =
        namesAttributes ? AttributeFileFromLine(Drawing, attributeLine) : std::string();
    // A missing attribute file is no error, and the names from the drawing's lines stand alone.
    // One that exists but cannot be parsed ends the reading with an exception.
    if (!attributes.empty() && FileExistsEx(attributes)) {
        platform::xml::Document document;
        if (!document.LoadFromFile(attributes) || document.DocumentElement() == nullptr)
            RaiseOpenFileError();
        CollectImageAttributes(document.DocumentElement(), folder, list);
    }
    return list.GetCommaText();
}

std::string TCustomSXFParser::FindAttributeFile(const std::string& Drawing) const {
    TSxfLineReader reader;
    OpenOrRaise(reader, Drawing);
    std::string_view line;
    if (!reader.FindLine(kAttributeFile, line)) return {};
    return AttributeFileFromLine(Drawing, line);
}

std::string TCustomSXFParser::AttributeFileFromLine(const std::string& Drawing,
                                                    std::string_view Line) const {
    // Found by bytes; a marker swallowed by a broken double-byte character names nothing.
    const std::size_t marker = Find(Line, kAttributeFile);
    if (marker == npos) return {};
    std::string_view rest = Line.substr(marker + kAttributeFile.size());
    const std::size_t separator = Find(rest, "$$");
    // Without a further "$$" the line names no file, and the drawing's own name serves:
    // D0PL001Z.SFC leads to D0PL001Z.SAF in the same folder.
    if (separator == npos) return vcl::ChangeFileExt(Drawing, ".SAF");
    rest.remove_prefix(separator + 2);
    // In "$$ATRF$$attr$$A.SAF" with its closing quote, rest is now "A.SAF" and the quote. A quote
    // at 0 means an empty name.
    const std::size_t quote = FindAttributeQuote(rest);
    // A name without its closing quote names nothing.
    if (quote == npos || quote == 0) return {};
    return vcl::ExtractFilePath(Drawing) + std::string(rest.substr(0, quote));
}

std::string TCustomSXFParser::ReplaceAttributeFileNameCore(std::string_view Line,
                                                           const std::string& File) const {
    const std::size_t marker = Find(Line, kAttributeFile);
    if (marker == npos) return std::string(Line);
    const std::size_t restStart = marker + kAttributeFile.size();
    const std::string_view rest = Line.substr(restStart);
    const std::size_t quote = Find(rest, Quote());
    // Limits the search for "$$" to the text before the quote, so one that stands later in the
    // line is not taken for the name's.
    const std::string_view named = rest.substr(0, quote == npos ? rest.size() : quote);
    // What stands before the name's own "$$" is kept; the old name gives way to the new.
    const std::size_t separator = Find(named, "$$");
    std::string out(Line.substr(0, restStart));
    out.append(named.substr(0, separator == npos ? named.size() : separator));
    // Only the file name goes in, as AttributeFileFromLine puts the drawing's folder before it. A
    // line that had no "$$" before its quote gains one here and names a file from then on.
    out += "$$" + EncodeName(vcl::ExtractFileName(File));
    if (quote != npos) out.append(rest.substr(quote));
    return out;
}

void TCustomSXFParser::RenameRasterFilesCore(const std::string& Drawing,
                                             const vcl::TStrings& OldNames,
                                             const vcl::TStrings& NewNames) const {
    // The two lists are read as pairs by index, so different counts leave all files untouched. The
    // same holds when no name changes, which spares rewriting a large drawing.
    if (!FileExistsEx(Drawing) || OldNames.GetCount() != NewNames.GetCount()) return;
    bool differs = false;
    for (int i = 0; i < OldNames.GetCount(); ++i)
        differs = differs || OldNames.Get(i) != NewNames.Get(i);
    if (!differs) return;

    // Raises when the drawing cannot be opened, unlike the read and write failures further down,
    // which are shown as messages.
    const int style = GetAttributeStyle(Drawing);
    std::string drawing;
    bool read;
    if (style == 1) {
        int replaced = 0;
        const std::string first =
            NewNames.GetCount() > 0 ? vcl::ExtractFileName(NewNames.Get(0)) : std::string();
        read = RewriteLines(Drawing, drawing, [&](std::string_view line) {
            std::string text(line);
            // The first two marker lines both take the first new name; further ones are copied
            // unchanged. A marker line without "TIF" counts towards the two.
            if (replaced >= 2 || !Contains(line, kRasterMarker)) return text;
            ++replaced;
            const RasterSpan span = FindRasterSpan(line);
            if (span.start == npos) return text;
            std::size_t length = span.length;
            // The span ends at "TIF". An "F" behind it belongs to the old name and must go with
            // it, or "A.TIFF" renamed to "B.TIF" would read "B.TIFF".
            if (span.start + length < text.size() &&
                (text[span.start + length] == 'F' || text[span.start + length] == 'f'))
                ++length;
            return text.replace(span.start, length, first);
        });
    } else {
        read = RewriteLines(Drawing, drawing, [&](std::string_view line) {
            std::string text(line);
            if (!IsRasterLine(line)) return text;
            for (int i = 0; i < OldNames.GetCount(); ++i) {
                const std::string from = EncodeName(OldNames.Get(i));
                const std::size_t at = Find(text, from);
                // Returns at the first old name found, so a later pair does not hit the name just
                // put in: with A to B and B to A in the lists, a line with A ends as B.
                if (at != npos) return text.replace(at, from.size(), EncodeName(NewNames.Get(i)));
            }
            return text;
        });
    }
    platform::files::FileError error = platform::files::FileError::Ok;
    // The drawing comes first: when it cannot be read or written, the attribute file is not
    // touched and both still carry the old names.
    if (!read) {
        ReportRenameFailure(kReadFault);
        return;
    }
    if (!RewriteFile(Drawing, drawing, error)) {
        ReportRenameFailure(static_cast<std::uint32_t>(error));
        return;
    }
    // A drawing of style 1 has no "$$ATRF$$" line, so there is no attribute file to follow up.
    if (style != 2) return;

    const std::string attributes = GetAttributeFile(Drawing);
    if (attributes.empty() || !FileExistsEx(attributes)) return;
    std::string text;
    read = RewriteLines(attributes, text, [&](std::string_view line) {
        std::string out(line);
        const std::string upper = platform::text::ToUpperAscii(line);
        // Chooses the lines by their text instead of parsing the XML, so apart from the names and
        // the line ends the file stays as it was written. The element, its name and "画像" are
        // expected on one line.
        if (!Contains(upper, "ATTR") || !Contains(upper, "NAME") || !Contains(upper, "画像"))
            return out;
        for (int i = 0; i < OldNames.GetCount(); ++i) {
            out =
                ReplaceAllText(out, EscapeXmlText(OldNames.Get(i)), EscapeXmlText(NewNames.Get(i)));
        }
        return out;
    });
    if (!read) {
        ReportRenameFailure(kReadFault);
    } else if (!RewriteFile(attributes, text, error)) {
        ReportRenameFailure(static_cast<std::uint32_t>(error));
    }
}

void TCustomSXFParser::RenameRasterFileNames(const std::string& Drawing,
                                             const vcl::TStrings& OldPaths,
                                             const vcl::TStrings& NewPaths) const {
    // Drawings hold bare file names, so the folders are stripped before names are compared.
    // Different counts of paths are caught in RenameRasterFilesCore.
    vcl::TStringList oldNames, newNames;
    for (int i = 0; i < OldPaths.GetCount(); ++i)
        oldNames.Add(vcl::ExtractFileName(OldPaths.Get(i)));
    for (int i = 0; i < NewPaths.GetCount(); ++i)
        newNames.Add(vcl::ExtractFileName(NewPaths.Get(i)));
    RenameRasterFilesCore(Drawing, oldNames, newNames);
}

// ---- P21 ----

bool TP21Parser::IsRasterLine(std::string_view Line) const {
    // The escape is matched with its opening and closing parts, so a longer run of wide characters
    // that merely contains these two does not count.
    return Contains(Line, kAttributeUse) && Contains(Line, kP21Image);
}

// The name stands between the last "$" and the last apostrophe behind it: "$$RASTER01.TIF')" gives
// RASTER01.TIF. It is still encoded here; GetRasterFiles decodes it.
std::string TP21Parser::GetRasterName(std::string_view Line) const {
    const std::size_t dollar = FindLast(Line, "$");
    const std::string_view rest = dollar == npos ? Line : Line.substr(dollar + 1);
    const std::size_t quote = FindLast(rest, "'");
    return quote == npos ? std::string() : std::string(rest.substr(0, quote));
}

std::size_t TP21Parser::FindAttributeQuote(std::string_view Text) const {
    // The last apostrophe, so one inside the name does not cut it short.
    return FindLast(Text, "'");
}

std::string TP21Parser::AttributeFileFromLine(const std::string& Drawing,
                                              std::string_view Line) const {
    // Decodes after the name has been cut out. An empty result stays empty, which callers read as
    // no attribute file.
    return DecodeSxfText(TCustomSXFParser::AttributeFileFromLine(Drawing, Line));
}

void TP21Parser::RenameRasterFiles(const std::string& Drawing, const vcl::TStrings& OldPaths,
                                   const vcl::TStrings& NewPaths) const {
    RenameRasterFileNames(Drawing, OldPaths, NewPaths);
}

std::string TP21Parser::GetRasterFiles(const std::string& Drawing) const {
    vcl::TStringList list;
    list.SetCommaText(GetRasterFileList(Drawing));
    vcl::TStringList decoded;
    // Decoded one by one, since DecodeSxfText knows a single extension per text. The list is then
    // quoted anew, as a decoded name may hold a blank that its encoded form did not show.
    for (int i = 0; i < list.GetCount(); ++i) decoded.Add(DecodeSxfText(list.Get(i)));
    return decoded.GetCommaText();
}

// ---- SFC ----

bool TSFCParser::IsRasterLine(std::string_view Line) const {
    return Contains(Line, kAttributeUse) && Contains(Line, kSfcImage);
}

std::string TSFCParser::GetRasterName(std::string_view Line) const {
    std::size_t at = 0;
    // The name follows the fifth "$$", as in "$$ATRU$$a$$画像$$b$$RASTER01.TIF" closed by a
    // backslash and an apostrophe. Pairs are counted without overlap, so an empty field still
    // counts. With fewer than five the line names nothing.
    for (int n = 0; n < 5; ++n) {
        const std::size_t found = Find(Line, "$$", at);
        if (found == npos) return {};
        at = found + 2;
    }
    const std::string_view rest = Line.substr(at);
    const std::size_t quote = Find(rest, "\\'");
    return quote == npos ? std::string() : std::string(rest.substr(0, quote));
}

std::size_t TSFCParser::FindAttributeQuote(std::string_view Text) const {
    // The first closing quote ends the name. Find goes by characters, so the trail byte of "表"
    // before an apostrophe is not read as the backslash of a quote.
    return Find(Text, "\\'");
}

void TSFCParser::RenameRasterFiles(const std::string& Drawing, const vcl::TStrings& OldPaths,
                                   const vcl::TStrings& NewPaths) const {
    RenameRasterFileNames(Drawing, OldPaths, NewPaths);
}

// ---- Free functions ----

std::unique_ptr<TCustomSXFParser> CreateSxfParser(const std::string& File) {
    // Upper case, so that ".p21" is accepted too. Another extension gives null, which the callers
    // below turn into an empty text.
    const std::string extension = platform::text::ToUpperAscii(vcl::ExtractFileExt(File));
    if (extension == ".P21") return std::make_unique<TP21Parser>();
    if (extension == ".SFC") return std::make_unique<TSFCParser>();
    if (extension == ".P2Z") return std::make_unique<TP2ZParser>();
    if (extension == ".SFZ") return std::make_unique<TSFZParser>();
    return nullptr;
}

// Has to list the same extensions as CreateSxfParser, or a file accepted here would get no parser.
bool IsSxfFile(const std::string& File) {
    const std::string extension = platform::text::ToUpperAscii(vcl::ExtractFileExt(File));
    return extension == ".P21" || extension == ".SFC" || extension == ".P2Z" || extension == ".SFZ";
}

// A missing file gives an empty text, the same as a drawing without rasters. One that exists but
// cannot be read may still raise EOpenFileException from the parser.
std::string GetSxfRasterFiles(const std::string& File) {
    if (!FileExistsEx(File)) return {};
    const auto parser = CreateSxfParser(File);
    return parser ? parser->GetRasterFiles(File) : std::string();
}

std::string GetSxfAttributeFile(const std::string& File) {
    if (!FileExistsEx(File)) return {};
    const auto parser = CreateSxfParser(File);
    return parser ? parser->GetAttributeFile(File) : std::string();
}

std::string GetSxfDecompressFolder() {
    const std::string temp = GetTempDir();
    // Without a private temporary folder there is no place to unpack to.
    return temp.empty() ? std::string() : temp + "SXFDecompressFolder/";
}

// Removes all that has been unpacked so far, not just the latest archive. Without a temporary
// folder there is nothing to remove, and an empty path must not reach the deletion.
void DeleteDecompressFolder() {
    const std::string folder = GetSxfDecompressFolder();
    if (!folder.empty() && DirectoryExistsEx(folder)) DeleteFolderTree(folder);
}

// Gives the path of the drawing inside the archive, or File itself when it is no archive or a step
// of unpacking fails. A result equal to File therefore means that nothing was unpacked. The folder
// stays until DeleteDecompressFolder is called.
std::string UnpackSxfArchive(const std::string& File) {
    const std::string extension = platform::text::ToUpperAscii(vcl::ExtractFileExt(File));
    if (extension != ".P2Z" && extension != ".SFZ") return File;

    // Tested before anything is appended, since "Decompress/" alone would be a path relative to
    // the current folder.
    if (GetSxfDecompressFolder().empty()) return File;
    std::string folder = GetSxfDecompressFolder() + "Decompress/";
    // A folder of its own for this archive: in a shared one the search below could return the
    // drawing of an earlier archive.
    if (DirectoryExistsEx(folder)) folder = MakeUniqueName(folder);
    if (!ForceDirectoriesEx(folder)) return File;
    TGraphicCadLibrary& library = GetGraphicCadLibrary();
    // The library is loaded when the first archive needs it, so plain drawings do without it.
    if (!library.IsBound()) LoadGraphicCadLibrary();
    if (!library.GcdllDoDecompress(platform::text::ToUtf16(File), platform::text::ToUtf16(folder)))
        return File;

    std::vector<platform::files::FindData> found;
    // A .P2Z is expected to hold a .P21 and an .SFZ an .SFC; the first fitting entry is returned.
    const std::string mask = folder + "*" + (extension == ".P2Z" ? ".P21" : ".SFC");
    if (platform::files::FindFiles(mask, 0x3F, found) != platform::files::FileError::Ok)
        return File;
    for (const platform::files::FindData& entry : found) {
        if ((entry.attributes & 0x10) != 0) continue;
        const std::string path = folder + entry.name;
        // Only a plain file of the folder itself: a link could point anywhere.
        std::error_code error;
        if (std::filesystem::is_symlink(platform::files::NativePath(path), error)) continue;
        return path;
    }
    return File;
}
