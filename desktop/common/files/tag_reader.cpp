/*
 * Reads tagged text one tag at a time from lines held in memory. After LoadFromFile, each NextTag
 * moves LineIndex and CharPos past one tag, leaving its name in Tag and the text before it in
 * Texts, where GetText and ReadValue pick it up until the next call. OpenTags tracks the nesting,
 * and a closing tag that does not fit sets Mismatch, which stays set until Reset.
 */
#include "desktop/common/files/tag_reader.h"

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/file_tools.h"

// If loading raises, the lines and position held so far are unchanged.
void TTagReader::LoadFromFile(const std::string& FileName) {
    vcl::TMemoryStream file;
    LoadFileToStream(FileName, file);
    FileLines.SetText(std::string_view(file.Memory(), static_cast<size_t>(file.GetSize())));
    Reset();
}

void TTagReader::Reset() {
    OpenTags.Clear();
    LineIndex = 0;
    CharPos = 1;
    Mismatch = false;
}

void TTagReader::TagEnded() {
    // With "a" then "b" open, "/b" is accepted and leaves "a" open; "/a" at that point would be a
    // mismatch.
    if (!Tag.empty() && Tag[0] == '/') {
        const int top = OpenTags.GetCount() - 1;
        if (top >= 0 && Tag == "/" + OpenTags.Strings(top)) {
            OpenTags.Delete(top);
        } else {
            Mismatch = true;
        }
    } else if (!(Tag.starts_with('?') || Tag.starts_with('!') || Tag.ends_with('/'))) {
        OpenTags.Add(Tag);
    }
}

void TTagReader::NextTag() {
    Texts.Clear();
    Tag.clear();
    // "<" and ">" lie below the trail-byte range, so a byte walk never splits on one.
    bool inTag = false;
    while (LineIndex < FileLines.GetCount()) {
        const std::string& line = FileLines.Strings(LineIndex);
        std::string text;
        // Positions count from 1, hence pos - 1 for the byte.
        for (size_t pos = static_cast<size_t>(CharPos); pos <= line.size(); ++pos) {
            const char c = line[pos - 1];
            if (!inTag) {
                if (c == '<') {
                    inTag = true;
                } else {
                    text += c;
                }
            } else if (c != '>') {
                Tag += c;
            } else {
                Texts.Add(text);
                TagEnded();
                CharPos = static_cast<int>(pos) + 1;
                // When the tag closes its line, the next call starts on the following one.
                if (pos == line.size()) {
                    ++LineIndex;
                    CharPos = 1;
                }
                return;
            }
        }
        Texts.Add(text);
        ++LineIndex;
        CharPos = 1;
        Tag.clear();
    }
    while (Texts.GetCount() > 0 && Texts.Strings(0).empty()) Texts.Delete(0);
}

bool TTagReader::IsTagOrEnd(const std::string& Name) const {
    // An empty Tag marks the end of the lines, so loops waiting for a name also stop there or on a
    // mismatch.
    return Tag == Name || Tag.empty() || Mismatch;
}

std::string TTagReader::ReadValue(std::string Name) {
    NextTag();
    return Tag == "/" + Name ? GetText() : std::string();
}

std::string TTagReader::GetText() const {
    std::string text;
    for (int i = 0; i < Texts.GetCount(); ++i) {
        // Most texts hold no entity at all.
        if (Texts.Strings(i).find('&') == std::string::npos) {
            text += Texts.Strings(i);
            continue;
        }
        std::string entry = ReplaceAll(Texts.Strings(i), "&lt;", "<");
        entry = ReplaceAll(entry, "&gt;", ">");
        entry = ReplaceAll(entry, "&quot;", "\"");
        entry = ReplaceAll(entry, "&apos;", "'");
        // Last on purpose: "&amp;lt;" must become "&lt;", and replacing "&amp;" first would turn
        // it into "<".
        text += ReplaceAll(entry, "&amp;", "&");
    }
    return text;
}
