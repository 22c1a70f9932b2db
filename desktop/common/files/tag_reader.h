// TagFileTools: TTagReader reads simple XML-like files tag by tag without an XML parser.
// Each tag must stand on one line; attributes are not interpreted (they are part of the
// tag's text). A closing tag that does not close the open element, or that comes while
// none is open, sets Mismatch, which ends every reading loop.
#pragma once

#include <string>

#include "platform/vcl/rtl/strings.h"

class TTagReader {
public:
    // Loads the file's lines (EFOpenError or EReadError when it cannot be read) and Resets.
    void LoadFromFile(const std::string& FileName);
    void Reset();
    // Reads up to and including the next tag; Tag is empty at the end of the file.
    void NextTag();
    // Tag is the name, or empty (the end), or Mismatch is set.
    bool IsTagOrEnd(const std::string& Name) const;
    // NextTag; the element's text when that tag closes Name, else empty text. Name is
    // taken by value, so ReadValue(Tag) reads the element that Tag opened.
    std::string ReadValue(std::string Name);
    // The text met since the last tag, joined without separator, with "&lt;", "&gt;",
    // "&quot;", "&apos;" and then "&amp;" replaced.
    std::string GetText() const;

    vcl::TStringList FileLines;
    int LineIndex = 0;
    int CharPos = 1;
    std::string Tag;
    vcl::TStringList Texts;
    vcl::TStringList OpenTags;
    bool Mismatch = false;

private:
    // The tag just closed by ">": pops or pushes it.
    void TagEnded();
};
