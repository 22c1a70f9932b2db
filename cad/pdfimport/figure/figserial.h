// The objects the figure text (".vrd") is written and read with: the growing line writer,
// the in-memory line reader, the file being read with its stored blocks ("O=" lines
// followed by bytes that are inflated and may be obfuscated), the read and write options
// with their running attribute stack, and the list of copied files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cad/pdfimport/common/stdfile.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/figure/figbmp.h"
#include "cad/pdfimport/figure/figtext.h"

// The numbers of the three kinds of body block that enter the obfuscation key. They are
// file content: files written with them can only be read with the same three.
inline constexpr std::uint32_t kFigHeaderBlockNumber = 0x5a3c9e01u;
inline constexpr std::uint32_t kFigSettingsBlockNumber = 0x5a3c9e02u;
inline constexpr std::uint32_t kFigPageBlockNumber = 0x5a3c9e03u;

// The code-page marker word: three full-width letters, in Shift-JIS and in EUC-JP.
inline constexpr const char* kFigMarkerSjis = "\x82\x6B\x82\x95\x82\x8D";
inline constexpr const char* kFigMarkerEuc = "\xA3\xCC\xA3\xF5\xA3\xED";
// The other marker word that figure texts of this format may carry ("Ｋｉｒ", also the probe
// word of the font metric file): read as the same code pages, never written.
inline constexpr const char* kFigOtherMarkerSjis = "\x82\x6A\x82\x89\x82\x92";
inline constexpr const char* kFigOtherMarkerEuc = "\xA3\xCB\xA3\xE9\xA3\xF2";

// Stored blocks larger than this (stored or inflated) are refused as damaged.
inline constexpr std::int64_t kFigMaxBlock = std::int64_t{64} << 20;

class Ccomlength;
class Cfiglayeridlist;

// A number as the figure texts write it (com_ftoa), and a length with its unit.
std::string fig_realtext(double x);
std::string fig_lengthtext(const Ccomlength& length);

class Cfigserialw : public Ccomlocalmem {
public:
    Cfigserialw() = default;
    ~Cfigserialw() override = default;

    // Room for n more bytes after the text (a zero stored there); null without memory.
    char* Reserve(int n);
    int AddKeyValue(const char* key, const char* value, int newline, int addEquals);
    int AddInt(const char* key, int n, int newline);
    int AddLong(const char* key, long n, int newline);
    int AddDouble(const char* key, double x, int newline);
    int AddInt2(const char* key, int a, int b, int newline);
    int AddInt3(const char* key, int a, int b, int c, int newline);
    int AddDouble2(const char* key, double a, double b, int newline);
    int AddDouble4(const char* key, double a, double b, double c, double d, int newline);
    int AddIntText(const char* key, int n, const char* text, int newline);
    int AddIntTextText(const char* key, int n, const char* text1, const char* text2, int newline);
    int AddTextInt(const char* key, const char* text, int n, int newline);
    int AddNewline();
    int AddBytes(const void* bytes, int n, int newline);
    int AddIdList(const char* key, const Cfiglayeridlist& ids, int newline);
    const char* GetText(int* length) const;
    void Reset();
    int GetLength() const { return m_length; }

protected:
    Ccomlocalmem m_work;
    Cwstring m_workText;
    std::int32_t m_length = 0;

private:
    int Append(const char* bytes, int n);
};

class Cfigserialr : public Cfigserialw {
public:
    // Position and length 0 and room for n bytes; on success length n. The buffer to
    // fill, null without memory.
    char* Load(int n);
    int Remaining() const { return m_length - m_position; }
    // The next line, its line feed made a terminator; null at the end (a last line
    // without line feed is not returned).
    char* ReadLine(int* count);
    // n bytes at the position (at most Remaining()); the position moves on.
    const char* Take(int n);
    void Rewind() { m_position = m_second = 0; }

private:
    std::int32_t m_position = 0;
    std::int32_t m_second = 0;
};

class Cfigiodfile : public Ccomfile {
public:
    Cfigiodfile() = default;
    ~Cfigiodfile() override;

    // 0, or -20 recorded with "Filename".
    int Open(const char* path);
    void Close();
    const char* GetName() const { return m_name.GetStr(); }

    void SetScramble(Ccomlocalmem* blockMemory_, int protection, int scrambled_, const unsigned char* key,
                     int keyLength_, std::uint32_t blockNumber_);
    // The block of s stored bytes that inflates to u; see NextItem.
    int ReadBlock(std::int64_t u, std::int64_t s);
    // The next key and value: from the pending block, else from the file (an "O" line
    // loads a block first). -21 at the end or for a bad "O" line, -23 for a block whose
    // lengths the file cannot hold or that does not inflate to its length.
    int NextItem();
    int ReadFileItem();
    int NextBufferedItem();
    // n raw bytes from the pending block, else from the file; -21 when fewer remain.
    int ReadRaw(int n, unsigned char* out);
    // The next whole line of the file (no stored block), without line feed and carriage
    // return; null at the end.
    char* ReadPlainLine() { return ReadFileLine(); }
    // Drops a pending stored block, so that reading goes on from the file's position.
    void DropBlock() { reader.Load(0); }

    const char* key = nullptr;
    const char* value = nullptr;
    Cfigserialr reader;
    Cwstring workText;
    std::int32_t protectionState = 0;
    std::int32_t scrambled = 0;
    std::uint32_t blockNumber = 0;
    const unsigned char* keyBytes = nullptr;
    std::int32_t keyLength = 5;
    Ccomlocalmem* blockMemory = nullptr;

private:
    // Splits the line at its first "=" into key and value.
    void Split(char* line);
    // The next line of the file without its line feed and carriage return; null at the end.
    char* ReadFileLine();
    int Fail(int code, int line);

    Cwstring m_name;
    Ccomlocalmem m_ownBlock;
    Ccomlocalmem m_line;
};

// The running attributes of the figure text: what blocks inherit when read and what was
// last written.
class Cfigiodstack : public Cfigtcom {
public:
    Cfigiodstack() = default;
    ~Cfigiodstack() override;

    // Both validity flags cleared: the next shapes repeat every attribute they need.
    void Invalidate() { commonSet = textSet = 0; }

    Cfigbmp pattern;
    std::int32_t commonSet = 0;
    std::int32_t textSet = 0;
    // The writer's last written fill bitmap (not owned); null for none.
    const Cfigbmp* lastPattern = nullptr;
};

class Cfigdocinf;
class Cfigs;

class Cfigropt {
public:
    Cfigropt() { UseLocale(); }
    Cfigropt(const Cfigropt&) = delete;
    Cfigropt& operator=(const Cfigropt&) = delete;
    virtual ~Cfigropt() = default;
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }

    void UseLocale();
    // The text in the process's code (Shift-JIS and EUC-JP converted either way); "" for
    // none or when no buffer can be had.
    const char* ToRunningCode(const char* text);
    // The code-page line's value for a file being written (buffer of 80 bytes).
    static const char* WriteCodePageMarker(char* buffer, int version);
    // 1 for the two marker forms and for mode 1 or 2 with a name; 0 otherwise.
    int ParseCodePageMarker(const char* text);

    std::int32_t value0 = 0;
    std::int32_t version = 521;
    std::int32_t codePage = 0;
    std::int32_t codePageMode = 0;
    std::int32_t compressed = 0;
    std::int32_t keyReady = 0;
    std::int32_t noImages = 0;
    std::int32_t blackAndWhite = 0;
    std::int32_t values[2] = {0, 0};
    Cfigiodstack stack;
    std::int32_t protectionState = 0;
    std::int32_t scrambled = 0;
    std::int32_t further[2] = {0, 0};
    std::int32_t keyLength = 5;
    unsigned char key[8] = {};
    std::int32_t value1 = 0;
    Ccomlocalmem work;
    Ccomlocalmem blockMemory;
    Ccomlocalmem conversion;
    // The folder of the file being read: pictures named in shapes are looked up there.
    Cwstring baseFolder;
    // Asked for the key of a scrambled document that withholds it: fills the document
    // information's key; 0 or a negative error.
    int (*keyRequest)(Cfigdocinf* info, void* user) = nullptr;
    void* keyRequestUser = nullptr;
    // Called with the number of pages indexed so far, from the second page on.
    void (*pageDone)(int pages, void* user) = nullptr;
    void* pageDoneUser = nullptr;
    // Called by the old form's page index for every page after the first, with the file's
    // name and the page's index (0 for the first page).
    void (*pageCallback)(const char* fileName, int index, void* user) = nullptr;
    void* pageCallbackUser = nullptr;
};

// Pairs of texts (first, second), ordered by their first texts byte by byte.
class Cfigwoptcopied : public Cptrtbl {
public:
    struct Pair {
        char* first = nullptr;
        char* second = nullptr;
    };
    Cfigwoptcopied() : Cptrtbl(1) {}
    ~Cfigwoptcopied() override { RemoveAll(); }
    void* CopyItem(void* item) override;
    void DeleteItem(void* item) override;
    int Compare(Clongval a, Clongval b) const override;
    // 0 or -201.
    int AddPair(const char* first, const char* second);
    // The index of the first pair whose first text equals the text; -11 for none given,
    // -9999 when none matches.
    virtual int FindFirst(const char* text) const;
    const Pair* GetPair(int i) const { return static_cast<const Pair*>(ItemAt(i)); }
};

class Cfigwopt {
public:
    Cfigwopt() = default;
    Cfigwopt(const Cfigwopt&) = delete;
    Cfigwopt& operator=(const Cfigwopt&) = delete;
    virtual ~Cfigwopt() = default;
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }
    virtual int Reserved3() { return 0; }
    // Told when saving every page of a paged document begins and finishes a page (1
    // upwards), with the destination path; they do nothing here.
    virtual void PageBegun(const char* /*destination*/, int /*page*/) {}
    virtual void PageDone(const char* /*destination*/, int /*page*/) {}

    std::int32_t append = 0;
    std::int32_t compressed = 0;
    std::int32_t scrambled = 0;
    Cfigwoptcopied copied;
    // Replaceable texts expand their fields for this page number when expand is set.
    std::int32_t expand = 0;
    std::int32_t pageNumber = 0;
    std::int32_t value6 = 0;
    std::int32_t version = 521;
    std::int32_t values[2] = {0, 0};
    Cfigiodstack stack;
    std::int32_t keyLength = 5;
    unsigned char key[5] = {};
    std::int32_t further[4] = {0, 0, 0, 0};
    // The positional writer's slots: the document being written, and the own number of
    // the list node whose shape it writes (a group record ends with it).
    const Cfigs* document = nullptr;
    std::int32_t ownNumber = 0;
    // Shapes of kinds the figure text has no block for, left out of the last save.
    std::int32_t omitted = 0;
    Cfigserialw output;
    Ccomlocalmem work;
    Ccomlocalmem blockMemory;
};

// Hands every item up to the closing "}" to the shape's keyword read; 0, the first
// negative result, or -21 with "Filename" at the end of the input.
int fig_readkeywords(Cfigcom* shape, Cfigiodfile* reader, Cfigropt* options);

// Stores a block of text as the figure text does: deflated when that is shorter,
// obfuscated when asked (the key bytes followed by the block number in 8 hexadecimal
// digits; for the header block the digits alone), behind an "O=" line; plain text when
// neither is asked. 0, -201, or -22 recorded with "Filename".
int fig_storeblock(std::FILE* file, const char* fileName, const char* text, int length, int compressed,
                   int scrambled, const unsigned char* key, int keyLength, std::uint32_t blockNumber);
