// The one byte reader and tokenizer of the PDF reader. It reads a seekable source (the
// document file, or the file an object stream was expanded into), predicts the lexical
// mode of the next token from the delimiter that ended the current one, folds "n g R"
// and "n g obj" into single tokens by looking three characters ahead, and counts the
// nesting of dictionaries and arrays. Look-ahead is given back by seeking, never pushed
// back. Cpdfreadsts is a snapshot of the whole lexical state.
//
// Offsets are 64-bit. Failures are recorded in the error holder: -13 no source or token
// buffer, -23 a token over 131072 bytes or "<" inside a hexadecimal string, -201 a token
// buffer that cannot grow, -9998 reading past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Cobjstream;

// A seekable source of bytes.
class Cpdfbytesource {
public:
    virtual ~Cpdfbytesource() = default;
    virtual std::int64_t GetSize() const = 0;
    // Up to n bytes at the offset; the count read (0 at or past the end).
    virtual std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t n) = 0;
};

// A file opened for reading (CP932 path); the descriptor is closed with the object.
class Cpdffilesource : public Cpdfbytesource {
public:
    Cpdffilesource() = default;
    ~Cpdffilesource() override;
    Cpdffilesource(const Cpdffilesource&) = delete;
    Cpdffilesource& operator=(const Cpdffilesource&) = delete;

    // 0, or -20 recorded with "Filename".
    int Open(const char* path);
    void Close();
    int IsOpen() const { return m_fd >= 0; }
    std::int64_t GetSize() const override { return m_size; }
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t n) override;

private:
    int m_fd = -1;
    std::int64_t m_size = 0;
};

// Bytes held in memory (a copy).
class Cpdfmemsource : public Cpdfbytesource {
public:
    explicit Cpdfmemsource(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::int64_t GetSize() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t n) override;

private:
    std::string m_bytes;
};

// A reading position over a source with a block cache: byte reads are served from the
// cached block, so the tokenizer's seeks back are cheap.
class Cpdfstream {
public:
    explicit Cpdfstream(Cpdfbytesource* source) : m_source(source) {}
    Cpdfstream(const Cpdfstream&) = delete;
    Cpdfstream& operator=(const Cpdfstream&) = delete;
    ~Cpdfstream();

    // The next byte 0..255, or -1 at the end (the failed state is then set).
    int Get() {
        if (m_pos >= m_blockStart && m_pos < m_blockStart + m_blockLength) return m_block[m_pos++ - m_blockStart];
        return Refill();
    }
    std::size_t Read(void* buffer, std::size_t n);
    // False (failed state, position -1) for a negative offset.
    bool Seek(std::int64_t offset);
    std::int64_t Tell() const { return m_failed && m_pos < 0 ? -1 : m_pos; }
    void ClearFailure() { m_failed = false; }
    bool Failed() const { return m_failed; }
    std::int64_t GetSize() const { return m_source != nullptr ? m_source->GetSize() : 0; }

private:
    int Refill();

    static constexpr std::size_t kBlock = 64 * 1024;
    Cpdfbytesource* m_source;
    std::int64_t m_pos = 0;
    bool m_failed = false;
    unsigned char* m_block = nullptr;
    std::int64_t m_blockStart = 0;
    std::int64_t m_blockLength = 0;
};

class Cpdfreadsts {
public:
    Cpdfreadsts() = default;
    virtual ~Cpdfreadsts() = default;
    void Copy(const Cpdfreadsts* other);

    int m_lexmode = 0;
    int m_nextkind = 0;
    std::int64_t m_position = 0;
    int m_arraylevel = 0;
    int m_dictlevel = 0;
    int m_inobject = 0;
    char m_header[64] = {};
    Cpdfstream* m_stream = nullptr;
    Cobjstream* m_objstream = nullptr;
};

class Cpdfinput {
public:
    // Reads the source (not owned), which must outlive the tokenizer.
    explicit Cpdfinput(Cpdfbytesource* source);
    virtual ~Cpdfinput();
    Cpdfinput(const Cpdfinput&) = delete;
    Cpdfinput& operator=(const Cpdfinput&) = delete;

    // The next token (into the shared token buffer), null on error; see the header.
    char* GetToken(int* error, int* length, int keepWhiteSpace);
    void SaveState(Cpdfreadsts* snapshot) const;
    void RestoreState(const Cpdfreadsts* snapshot);
    void Reset();
    int SelectSource(Cobjstream* stream);
    int IsMainSource() const { return m_stream == m_document; }
    int Tell(std::int64_t* offset);
    int Seek(std::int64_t offset);
    int SeekRelative(std::int64_t distance, int origin);
    int ReadByte(int* error);
    int ReadBytes(void* buffer, int count);
    char* ReadLine(int* error);
    char* ReadWord(int* error);
    int SkipToNextKey();
    // The size of the active source.
    std::int64_t GetSize() const { return m_stream != nullptr ? m_stream->GetSize() : 0; }

    int GetLexMode() const { return m_lexmode; }
    int GetNextKind() const { return m_nextkind; }
    void SetNextKind(int kind) { m_nextkind = kind; }
    int GetArrayLevel() const { return m_arraylevel; }
    int GetDictLevel() const { return m_dictlevel; }
    int GetInObject() const { return m_inobject; }
    void SetInObject(int flag) { m_inobject = flag; }
    const char* GetHeaderText() const { return m_header; }
    char* GetTokenBuffer() const { return m_token; }
    Cobjstream* GetObjectStream() const { return m_objstream; }
    const Cpdfstream* GetActiveStream() const { return m_stream; }
    std::int64_t GetPosition() const { return m_position; }

    static constexpr int kMaxToken = 0x20000;

private:
    // The readers of the four lexical modes; each leaves the end position in m_position.
    int ReadObjectLevel(int keepWhiteSpace, int arrayMode, int* length);
    int ReadLiteral(int* length);
    int ReadHex(int* length);
    int CheckKeyword(const char* token);
    // Ends the token after its first word (leading white space kept); the new length.
    int CutAtFirstWord();
    // Looks past "n g ": folds "R" or "obj" into the token (1) or not (0).
    int FoldReference(int* length, std::int64_t* position);
    // Room for one more byte in the token buffer: 0, -201 or -23.
    int Room(int length);
    void CloseObjectStream(Cobjstream* stream);

    int m_lexmode = 1;
    int m_nextkind = 1;
    Cpdfstream* m_stream = nullptr;
    std::int64_t m_position = 0;
    int m_bufsize = 0;
    Cpdfstream* m_document = nullptr;
    int m_arraylevel = 0;
    int m_dictlevel = 0;
    int m_inobject = 0;
    char m_header[64] = {};
    char* m_token = nullptr;
    Cobjstream* m_objstream = nullptr;
    // Parentheses open inside the literal string being read: a balanced pair may span
    // pieces (line ends) or open one.
    int m_stringdepth = 0;
};
