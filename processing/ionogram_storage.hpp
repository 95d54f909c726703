// Storage of the program's one ionogram record. The record takes some 250 MB,
// nearly all of it in the five data arrays; it is allocated zero-filled in one
// piece so that the operating system commits pages only where data lands.
#pragma once

#include <memory>

#include "processing/ionogram.hpp"

namespace sonde {

struct ionogram_free {
    void operator()(ionogram* record) const noexcept;
};

// Owning handle to a heap-allocated ionogram record.
using ionogram_handle = std::unique_ptr<ionogram, ionogram_free>;

// A zero-filled record: every number 0, every flag 0, every text NUL bytes.
// Throws std::bad_alloc when the memory cannot be had.
ionogram_handle make_ionogram();

}  // namespace sonde
