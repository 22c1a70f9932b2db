// Object streams: the compressed objects of a stream expanded into a temporary file that
// reads like a plain PDF body ("n 0 obj ... endobj" each), so that the tokenizer reads
// them with plain seeks. The document's table keeps them, sorted by number.
#pragma once

#include <memory>
#include <vector>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/pdf/pdfdict.h"
#include "cad/pdfimport/pdf/pdfstream.h"

class Cobjstreamtbl;

class Cobjstream : public Cpdfstreamcom {
public:
    Cobjstream() = default;
    ~Cobjstream() override;

    void Clear() override;
    // Reads the stream at the tokenizer and expands it.
    int Read() override;
    int ReadKey(int index) override;
    // The offset of object `index` in the expanded file; -23 out of range.
    int GetObjectOffset(int index, std::int64_t* offset) const;
    int OpenFile();
    // Done with the expanded file for now: it stays open among the table's few idle
    // streams, since objects are read one at a time and each read would open it again.
    void CloseFile();
    Cpdfstream* GetReader() const { return m_reader.get(); }
    const char* GetFileName() const { return m_tmpfile.GetName(); }

    static constexpr std::size_t kMaxNesting = 8;

    int m_number = 0;
    int m_count = 0;
    int m_first = 0;
    Cobjstream* m_extends = nullptr;
    Cpdflongtbl m_offsets;

private:
    friend class Cobjstreamtbl;
    int ReadExtends();
    int Expand();
    void CloseFileNow();

    std::unique_ptr<Cpdffilesource> m_file;
    std::unique_ptr<Cpdfstream> m_reader;
    Cpdftmpfile m_tmpfile;
    int m_type = 0;  // /Type /ObjStm seen
    int m_opendepth = 0;
    Cobjstreamtbl* m_table = nullptr;  // set when the table takes the stream
};

// Owns its streams; sorted by number.
class Cobjstreamtbl : public Cptrtbl {
public:
    // Idle streams whose expanded file stays open; beyond them the oldest is closed, so a
    // document of many object streams holds few descriptors.
    static constexpr std::size_t kMaxIdleOpen = 8;

    Cobjstreamtbl() : Cptrtbl(1) {}
    ~Cobjstreamtbl() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cobjstream*>(item); }

    Cobjstream* Find(int number) const;
    // 0; 1 (not inserted) when a stream with the number is there.
    int Insert(Cobjstream* stream);

private:
    friend class Cobjstream;
    void KeepIdle(Cobjstream* stream);
    void Forget(Cobjstream* stream);

    std::vector<Cobjstream*> m_idle;  // oldest first
};
