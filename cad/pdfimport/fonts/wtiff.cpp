#include "cad/pdfimport/fonts/wtiff.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "cad/pdfimport/jbig2/jb2mmr.h"

namespace {

// The state of one decoding attempt.
struct Cwtiffstate {
    Cwjb2streamreader reader;
    Cwjb2mmrdecoder mmr{&reader};
    std::vector<int> ref;
    std::vector<int> cur;
    int refCount = 0;
};

// Skips fill bits up to and including an end-of-line code (eleven or more 0 bits, then a
// 1); false when the data end first or a 1 comes too early.
bool SyncEndOfLine(Cwjb2mmrdecoder* mmr) {
    int zeros = 0;
    while (mmr->BitsLeft() > 0) {
        int bit = static_cast<int>(mmr->PeekBits(1));
        mmr->SkipBits(1);
        if (bit == 0) {
            ++zeros;
        } else {
            if (zeros >= 11) return true;
            return false;
        }
    }
    return false;
}

// One row of run codes, white first; the changing elements go to cur.
int DecodeRunRow(Cwjb2mmrdecoder* mmr, int* cur, int* curCount, int columns) {
    int n = 0;
    std::int64_t position = 0;
    int colour = 0;
    while (position < columns) {
        int run = Jb2DecodeRun(mmr, colour);
        if (run < 0 || n >= columns + 1) return -1;
        position += run;
        if (position > columns) position = columns;
        cur[n++] = static_cast<int>(position);
        colour ^= 1;
    }
    *curCount = n;
    return 0;
}

// One attempt with the given end-of-line mode: the rows decoded into bitmap (black 1).
int wtiff_decoderows(const Cwtiffinput* in, int eolMode, unsigned char* bitmap, int stride) {
    Cwtiffstate state;
    state.reader.Init(in->data, in->size);
    state.mmr.Reset();
    try {
        state.ref.assign(static_cast<std::size_t>(in->columns) + 3, in->columns);
        state.cur.assign(static_cast<std::size_t>(in->columns) + 3, in->columns);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    state.refCount = 0;
    Cwjb2mmrdecoder* mmr = &state.mmr;
    int rows = 0;
    for (int y = 0; y < in->rows; ++y) {
        int curCount = 0;
        int result = 0;
        if (in->kind == 4) {
            if (in->byteAlign) mmr->AlignToByte();
            result = Jb2DecodeMmrRow(mmr, state.ref.data(), state.refCount, state.cur.data(), &curCount, in->columns);
        } else {
            if (eolMode == 1) {
                if (!SyncEndOfLine(mmr)) break;
            } else if (in->byteAlign) {
                mmr->AlignToByte();
            }
            bool oneDimensional = true;
            if (in->kind == 2) {
                oneDimensional = mmr->PeekBits(1) == 1;
                mmr->SkipBits(1);
            }
            if (oneDimensional)
                result = DecodeRunRow(mmr, state.cur.data(), &curCount, in->columns);
            else
                result = Jb2DecodeMmrRow(mmr, state.ref.data(), state.refCount, state.cur.data(), &curCount,
                                         in->columns);
        }
        // A code that is no code ends the image: fax data have no recovery but the next row.
        if (result < 0 || mmr->IsExhausted() || mmr->BadCodes() > 0) break;
        unsigned char* row = bitmap + static_cast<std::size_t>(in->rows - 1 - y) * stride;
        Jb2FillRow(state.cur.data(), curCount, in->columns, [&](int from, int to) {
            for (int x = from; x < to; ++x) row[x >> 3] = static_cast<unsigned char>(row[x >> 3] | (0x80 >> (x & 7)));
        });
        state.refCount = Jb2MakeReference(state.cur.data(), curCount, in->columns, state.ref.data());
        ++rows;
    }
    return rows;
}

}  // namespace

int wtiff_tiff2bmp(const Cwtiffinput* input, Cwtiffoutput* output) {
    if (output == nullptr) return -1;
    *output = Cwtiffoutput();
    if (input == nullptr) return -1;
    if (input->kind < 2 || input->kind > 4 || input->columns <= 0 || input->rows <= 0 || input->size <= 0 ||
        input->data == nullptr)
        return -9;
    std::int64_t stride = (static_cast<std::int64_t>(input->columns) + 31) / 32 * 4;
    std::int64_t bytes = stride * input->rows;
    // Sizes are checked in 64 bits; every coded row takes at least one bit.
    if (bytes > kWtiffMaxBytes || input->rows > static_cast<std::int64_t>(input->size) * 8) return -9;
    auto* bitmap = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(bytes) + 1, 1));
    if (bitmap == nullptr) return -9;

    int rows = wtiff_decoderows(input, input->endOfLine == 2 ? 2 : 1, bitmap, static_cast<int>(stride));
    if (rows >= 0 && rows < input->rows && input->endOfLine == 0) {
        // Data without end-of-line codes: once more without synchronising on them, and
        // the attempt that decoded more rows stands.
        auto* second = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(bytes) + 1, 1));
        if (second != nullptr) {
            int rows2 = wtiff_decoderows(input, 2, second, static_cast<int>(stride));
            if (rows2 > rows) {
                std::free(bitmap);
                bitmap = second;
                rows = rows2;
            } else {
                std::free(second);
            }
        }
    }
    if (rows < 0) {
        std::free(bitmap);
        return -1;
    }
    if (rows == 0) {
        std::free(bitmap);
        return -9;
    }
    if (!input->blackIs1) {
        // White becomes the 1 bit; the pad bits past the last column stay 0.
        int tail = input->columns % 8;
        std::int64_t full = input->columns / 8;
        for (int y = 0; y < input->rows; ++y) {
            unsigned char* row = bitmap + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
            for (std::int64_t i = 0; i < full; ++i) row[i] = static_cast<unsigned char>(~row[i]);
            if (tail) row[full] = static_cast<unsigned char>(~row[full] & (0xFF00 >> tail));
        }
    }
    output->width = input->columns;
    output->height = input->rows;
    output->stride = static_cast<std::int32_t>(stride);
    output->size = static_cast<std::int32_t>(bytes);
    output->data = bitmap;
    output->rowsDecoded = rows;
    return rows < input->rows ? 1 : 0;
}
