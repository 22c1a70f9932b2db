// Reads a drawing's text line by line in blocks of a megabyte, for files of a hundred
// megabytes and more (a block read into one buffer beats a view of the file: no page
// tables to build and tear down). A line ends at LF,
// CR or CR LF, as a text file reads; the ends are not part of the line. The search for
// the lines that hold a marker runs over whole blocks, so the many lines without it are
// never cut out one by one. A line handed out stays valid until the next call.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TSxfLineReader {
public:
    TSxfLineReader() = default;
    ~TSxfLineReader();
    TSxfLineReader(const TSxfLineReader&) = delete;
    TSxfLineReader& operator=(const TSxfLineReader&) = delete;

    // Opens the file (CP932 path); false when it cannot be opened for reading.
    bool Open(const std::string& Path);
    void Close();
    // The next line; false at the end (or on a read error).
    bool ReadLine(std::string_view& Line);
    // The next line that contains the bytes of Marker, skipping the lines before it;
    // false when no further line does. Marker holds no line end.
    bool FindLine(std::string_view Marker, std::string_view& Line);
    // True when a read failed (the lines so far are good).
    bool Failed() const { return failed_; }

private:
    // Reads another block behind the bytes kept from start_; false at the end.
    bool Fill();
    // The line from start_ that ends at or after `from`; false when the file ends first
    // without a line (an empty rest).
    bool TakeLineThrough(std::size_t from, std::string_view& Line);

    int fd_ = -1;
    std::string buffer_;
    const char* data_ = nullptr;  // buffer_'s bytes
    std::size_t start_ = 0;       // the first byte not yet handed out
    std::size_t end_ = 0;         // the bytes read
    bool eof_ = false;
    bool failed_ = false;
    bool skipLf_ = false;  // the last line ended at CR: an LF that follows belongs to it
};
