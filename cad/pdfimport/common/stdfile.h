// C streams of the library: the stream record Ccomfile and the line reader Ccomstdfile.
// Paths are CP932 and reach the disk through platform/files.
#pragma once

#include <cstdio>

// A C stream with its name, mode and owns flag; no stream is open at construction.
class Ccomfile {
public:
    Ccomfile() = default;
    Ccomfile(const Ccomfile&) = delete;
    Ccomfile& operator=(const Ccomfile&) = delete;
    virtual ~Ccomfile();

    FILE* GetStream() const { return m_fp; }

protected:
    FILE* m_fp = nullptr;
};

// Opens a CP932 path with an fopen mode; null (errno set) when it cannot.
FILE* com_fopen(const char* path, const char* mode);

// Reads lines of any length.
class Ccomstdfile {
public:
    Ccomstdfile() = default;
    Ccomstdfile(const Ccomstdfile&) = delete;
    Ccomstdfile& operator=(const Ccomstdfile&) = delete;
    ~Ccomstdfile();

    // 0; -20 recorded ("Filename", and the system's text when the open failed); -201.
    int Open(const char* path, const char* mode);
    // -1 when nothing is open; a stream not owned is only forgotten.
    int Close();
    // The next line with its line feed, in the line buffer; null with length 0 at the end;
    // null with -200 (no file) or -201 (no memory) recorded.
    char* ReadLine(int* length);
    // Drops the rest of the current line: 0, or -1 at the end or without a file.
    int SkipLine();
    // Reads up to n raw bytes at the current position; the count read.
    std::size_t ReadBytes(void* buffer, std::size_t n);
    // Bytes from the current position to the end (for bounding announced sizes).
    long long Remaining();

    FILE* GetStream() const { return m_fp; }
    // The code of the last ReadLine: 0, -200 or -201.
    int GetLastError() const { return m_error; }
    const char* GetFileName() const { return m_filename != nullptr ? m_filename : ""; }
    int IsOpen() const { return m_fp != nullptr; }

private:
    char* m_filename = nullptr;
    char m_mode[8] = {};
    FILE* m_fp = nullptr;
    int m_owns = 0;
    int m_error = 0;
    int m_bufsize = 0;
    char* m_buffer = nullptr;
};
