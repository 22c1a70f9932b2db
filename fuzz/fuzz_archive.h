// The stored blocks' fuzz targets read an object from the input through an archive, as a
// figure file's block is read, and write it out again, as a save after that load would.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

// False when the reader refused the bytes (an archive or memory exception); the object
// is then as the refusal left it.
template <class T>
bool LoadFromFuzzInput(T& object, const std::uint8_t* data, std::size_t size) {
    CMemFile file(const_cast<std::uint8_t*>(data), static_cast<unsigned>(size));
    try {
        CArchive ar(&file, CArchive::load);
        object.Serialize(ar);
    } catch (const CException&) {
        return false;
    }
    return true;
}

template <class T>
void StoreForFuzz(T& object) {
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    object.Serialize(ar);
    ar.Close();
}
