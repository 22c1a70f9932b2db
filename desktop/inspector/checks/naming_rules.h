// The file-naming rules of the original files of each management folder, one checker
// class per folder kind and edition family. A checker decides whether a file name
// (without folder) follows its rule; a folder kind without a checker has no rule.
#pragma once

#include <memory>
#include <string>

class TCustomDeliveredFile;
class TPovBook;
class TPovInfo;

class TCustomNamingChecker {
public:
    virtual ~TCustomNamingChecker() = default;

    // The longest allowed extension, dot included.
    virtual int MaxExtensionLength() const;
    virtual bool ChecksExtensionLength(const std::string& FileName) const;
    virtual void Prepare() {}
    // Info is that of the file's document (null or empty when it carries none).
    virtual bool IsValidName(const std::string& FileName, const TPovInfo* Info) const = 0;
    // The name of a further file of a drawing; only the drawing variants that tell the
    // two apart override it.
    virtual bool IsValidSecondaryName(const std::string& FileName, const TPovInfo* Info) const {
        return IsValidName(FileName, Info);
    }
    virtual bool HasSecondaryRule() const { return false; }

    bool ExtensionLengthOK(const std::string& FileName) const;

    const TPovBook* Book = nullptr;
};

// A checker of the class for the edition and folder kind (taken modulo 128), its edition
// set and prepared; null when the kind has none.
std::unique_ptr<TCustomNamingChecker> NamingCheckerClassFor(const TPovBook& Book, int FolderKind);
// True when the name passes, or when no checker exists for the file's folder kind.
bool CheckOriginalFileName(const TCustomDeliveredFile& File);
