// Storage of an ionogram record. The record takes some 250 MB,
// nearly all of it in the five data arrays; it is allocated zero-filled in one
// piece so that the operating system commits pages only where data lands.
#pragma once

#include "ionogram.hpp"
#include "zeroed_storage.hpp"

namespace sonde {

// Owning handle to the record.
using ionogram_handle = zeroed_handle<ionogram>;

// A zero-filled record: every number 0, every flag 0, every text NUL bytes.
// Throws std::bad_alloc when the memory cannot be had.
inline ionogram_handle make_ionogram() { return make_zeroed<ionogram>(); }

}  // namespace sonde
