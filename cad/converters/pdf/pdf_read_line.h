// CQoPDFReadLine: cuts a decoded content stream (or any text in memory) into pieces for
// the PDF reader. Split mode gives one chunk at a time, an operator with the operands
// in front of it ("1 0 0 1 0 0 cm", "/F1 12 Tf", "(abc)Tj"); line mode gives whole
// lines. A stack of reading positions lets a nested stream (a form, a pattern) be read
// in the middle of another and reading go on where it stopped.
//
// The text is not owned: it must stay valid while it is read. Bytes below 0x20 are
// control bytes; bytes from 0x80 up count as printable.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/mfc/object.h"

class CQoPDFReadLine : public CObject {
public:
    // Documents that GPL Ghostscript produced: line ends inside string literals do not
    // end a line, and control bytes of a chunk come out as "\ooo".
    static constexpr int kGhostscriptProducer = 1999;
    static constexpr int kCapacity = 4096;

    struct _tAttrib {
        const char* begin = nullptr;
        const char* end = nullptr;
        // Where the next line starts; null once the stream is exhausted.
        const char* position = nullptr;
        char* name = nullptr;
        int lineCount = 0;
    };

    CQoPDFReadLine(const char* begin, const char* end, int producer);
    ~CQoPDFReadLine() override;
    CQoPDFReadLine(const CQoPDFReadLine&) = delete;
    CQoPDFReadLine& operator=(const CQoPDFReadLine&) = delete;

    // The start of the next line in the stream text, or null at the end.
    const char* NextRawLine();
    // The next chunk (split) or line, zero-terminated in the chunk buffer, or null at the
    // end of the stream. Valid until the next call; the 16-bit value four bytes before it
    // is its length in bytes. Longer chunks are cut to 4096 bytes.
    const char* ReadLine(int split);
    // Split mode's next chunk, as ReadLine(1) cuts it. A chunk of plain decimals and the
    // operator after them ("10 20 m") is handed where it stands in the text, its numbers
    // read into numbers as ParseNumbers reads them from the chunk, and numbersRead set;
    // every other chunk comes from the chunk buffer, numbers left to the caller. Null
    // data at the end of the stream.
    std::string_view ReadChunk(std::vector<double>& numbers, bool* numbersRead);
    // The number of records on the stack after the push or pop. The name may be null.
    int PushStream(const char* begin, const char* end, const char* name);
    int PopStream();
    // 0.0 to 1.0; 0 once the current stream is exhausted.
    double GetProgress() const;

    const _tAttrib& Current() const { return m_Current; }

private:
    // NextRawLine, the next position set past the line's end only with findEnd.
    const char* NextLineStart(bool findEnd);
    const char* LineEnd(const char* start) const;
    const char* ChunkEnd(const char* start) const;
    const char* FindOperator(const char* p) const;
    // The end of the chunk of plain decimals and one operator at p, its numbers read into
    // numbers; null for any chunk that the ordinary way must cut.
    const char* ScanOperands(const char* p, std::vector<double>& numbers) const;
    // ReadLine's and ReadChunk's way; numbers null: every chunk through the buffer.
    std::string_view Next(bool split, std::vector<double>* numbers, bool* numbersRead);
    std::string_view CopyChunk(const char* start, const char* stop);
    // Ghostscript's chunks, control bytes written as "\ooo".
    std::string_view CopyEscaped(const char* start, const char* stop);
    // The length before the n bytes written and the terminator after them.
    std::string_view EndChunk(int n);

    _tAttrib m_Current;
    std::vector<char> m_Buffer;
    int m_nCapacity = kCapacity;
    int m_nProducer = 0;
    std::vector<_tAttrib> m_Stack;
};
