// SXF file parsers: the files that an SXF drawing refers to, found by scanning its text
// line by line (the entity structure is not interpreted). A drawing names raster images
// pasted into it and an attribute file (".SAF", XML) with its feature attributes; the
// readers attach them to the drawing and keep them out of the independent files.
//
// P21 text writes non-ASCII characters as "\X2\" + four upper-case hex digits per
// UTF-16 unit + "\X0\"; SFC text keeps CP932. The zipped forms P2Z and SFZ answer every
// question with nothing. All texts and paths are CP932; the folders handed out keep the
// drawing's own separator style. A drawing or attribute file that cannot be read raises
// EOpenFileException.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/strings.h"

// Always raised with "ファイルの読み込みに失敗したため、取り込みを中断します。".
class EOpenFileException : public vcl::Exception {
public:
    EOpenFileException();
};

class TCustomSXFParser {
public:
    virtual ~TCustomSXFParser() = default;

    // The line names a raster image among the feature attributes.
    virtual bool IsRasterLine(std::string_view Line) const = 0;
    // The image's name in such a line (in the form's own encoding); empty when the line
    // does not hold one.
    virtual std::string GetRasterName(std::string_view Line) const = 0;
    // A name in the form's encoding.
    virtual std::string EncodeName(const std::string& Name) const = 0;
    // The "$$ATRF$$" line naming the file's name instead of the one it names.
    virtual std::string ReplaceAttributeFileName(std::string_view Line,
                                                 const std::string& File) const = 0;
    // The attribute file the drawing names: its folder + the name, or the drawing's path
    // with ".SAF" when the line names none; empty without a "$$ATRF$$" line.
    virtual std::string GetAttributeFile(const std::string& Drawing) const = 0;
    // Renames the raster references of the drawing (and its attribute file).
    virtual void RenameRasterFiles(const std::string& Drawing, const vcl::TStrings& OldPaths,
                                   const vcl::TStrings& NewPaths) const = 0;
    // The raster files as a comma text of full paths in the system code page.
    virtual std::string GetRasterFiles(const std::string& Drawing) const = 0;

    // 2 when the drawing carries feature attributes ("$$ATRU$$", "$$ATRF$$" or
    // "$$ATRS$$"), else 1.
    int GetAttributeStyle(const std::string& Drawing) const;
    // Style 1: the first raster feature, quoted. Style 2: the attribute lines' images and
    // the "画像" attributes of the attribute file, each once. Comma text.
    std::string GetRasterFileList(const std::string& Drawing) const;
    // The names of both lists are replaced in the drawing (and the attribute file), each
    // written through a temporary file; nothing unless the counts agree and a name
    // differs. A failure is reported in two messages and leaves the files as they were.
    void RenameRasterFilesCore(const std::string& Drawing, const vcl::TStrings& OldNames,
                               const vcl::TStrings& NewNames) const;

    // The P21 form of a text; the extension (from the last ".") stays as it is.
    static std::string EncodeSxfText(std::string_view Text);
    // Four upper-case hex digits per UTF-16 unit of the CP932 text.
    static std::string ToUtf16Hex(std::string_view Text);
    // The text with every "\X2\" ... "\X0\" escape turned into CP932; a group that is not
    // four hex digits is dropped, and an escape left open runs to the extension.
    static std::string DecodeSxfText(std::string_view Text);

protected:
    // The quote that closes the names of the form: "'" or "\'".
    virtual std::string_view Quote() const = 0;
    // The position of the quote in the text after "$$ATRF$$": the last "'" (P21) or the
    // first "\'" (SFC); npos when none.
    virtual std::size_t FindAttributeQuote(std::string_view Text) const = 0;
    // The attribute file that the drawing's first "$$ATRF$$" line names.
    std::string FindAttributeFile(const std::string& Drawing) const;
    // The attribute file that such a line names, in the system code page.
    virtual std::string AttributeFileFromLine(const std::string& Drawing,
                                              std::string_view Line) const;
    std::string ReplaceAttributeFileNameCore(std::string_view Line, const std::string& File) const;
    // RenameRasterFilesCore on the file names of both lists.
    void RenameRasterFileNames(const std::string& Drawing, const vcl::TStrings& OldPaths,
                               const vcl::TStrings& NewPaths) const;
};

class TP21Parser : public TCustomSXFParser {
public:
    bool IsRasterLine(std::string_view Line) const override;
    std::string GetRasterName(std::string_view Line) const override;
    std::string EncodeName(const std::string& Name) const override { return EncodeSxfText(Name); }
    std::string ReplaceAttributeFileName(std::string_view Line,
                                         const std::string& File) const override {
        return ReplaceAttributeFileNameCore(Line, File);
    }
    std::string GetAttributeFile(const std::string& Drawing) const override {
        return FindAttributeFile(Drawing);
    }
    void RenameRasterFiles(const std::string& Drawing, const vcl::TStrings& OldPaths,
                           const vcl::TStrings& NewPaths) const override;
    std::string GetRasterFiles(const std::string& Drawing) const override;

protected:
    std::string AttributeFileFromLine(const std::string& Drawing,
                                      std::string_view Line) const override;
    std::string_view Quote() const override { return "'"; }
    std::size_t FindAttributeQuote(std::string_view Text) const override;
};

class TSFCParser : public TCustomSXFParser {
public:
    bool IsRasterLine(std::string_view Line) const override;
    std::string GetRasterName(std::string_view Line) const override;
    std::string EncodeName(const std::string& Name) const override { return Name; }
    std::string ReplaceAttributeFileName(std::string_view Line,
                                         const std::string& File) const override {
        return ReplaceAttributeFileNameCore(Line, File);
    }
    std::string GetAttributeFile(const std::string& Drawing) const override {
        return FindAttributeFile(Drawing);
    }
    void RenameRasterFiles(const std::string& Drawing, const vcl::TStrings& OldPaths,
                           const vcl::TStrings& NewPaths) const override;
    std::string GetRasterFiles(const std::string& Drawing) const override {
        return GetRasterFileList(Drawing);
    }

protected:
    std::string_view Quote() const override { return "\\'"; }
    std::size_t FindAttributeQuote(std::string_view Text) const override;
};

// The zipped forms: nothing to report.
class TZippedSXFParser : public TCustomSXFParser {
public:
    bool IsRasterLine(std::string_view) const override { return false; }
    std::string GetRasterName(std::string_view) const override { return {}; }
    std::string EncodeName(const std::string&) const override { return {}; }
    std::string ReplaceAttributeFileName(std::string_view, const std::string&) const override {
        return {};
    }
    std::string GetAttributeFile(const std::string&) const override { return {}; }
    void RenameRasterFiles(const std::string&, const vcl::TStrings&,
                           const vcl::TStrings&) const override {}
    std::string GetRasterFiles(const std::string&) const override { return {}; }

protected:
    std::string_view Quote() const override { return {}; }
    std::size_t FindAttributeQuote(std::string_view) const override {
        return std::string_view::npos;
    }
};
class TP2ZParser : public TZippedSXFParser {};
class TSFZParser : public TZippedSXFParser {};

// A new parser by the upper-cased extension (".P21", ".SFC", ".P2Z", ".SFZ"); null for any
// other.
std::unique_ptr<TCustomSXFParser> CreateSxfParser(const std::string& File);
bool IsSxfFile(const std::string& File);
// Empty unless the file exists and has a parser.
std::string GetSxfRasterFiles(const std::string& File);
std::string GetSxfAttributeFile(const std::string& File);

// The drawing to read for the file: the file itself unless it is a P2Z or SFZ archive.
// An archive is unpacked by the drawing library into a new folder below
// GetSxfDecompressFolder, and the first ".P21" (P2Z) or ".SFC" (SFZ) file directly in
// that folder is the result; the archive itself when unpacking fails or finds none.
std::string UnpackSxfArchive(const std::string& File);
// The private temporary folder's "SXFDecompressFolder/", with a trailing separator; empty
// when there is no private temporary folder.
std::string GetSxfDecompressFolder();
// Deletes that folder with everything in it.
void DeleteDecompressFolder();

// A name of 8 characters before its extension with the second character made "1";
// empty for any other length.
std::string MakeRevisionOneName(const std::string& FileName);
[[noreturn]] void RaiseOpenFileError();
// "&" as "&amp;" and "'" as "&apos;"; two-byte characters stay whole.
std::string EscapeXmlText(std::string_view Text);
