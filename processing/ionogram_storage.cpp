#include "processing/ionogram_storage.hpp"

#include <cstdlib>
#include <new>

namespace sonde {

void ionogram_free::operator()(ionogram* record) const noexcept { std::free(record); }

// calloc of a block this large maps fresh zero pages without writing them,
// and it creates the record's (implicit-lifetime) object in the storage.
ionogram_handle make_ionogram() {
    void* storage = std::calloc(1, sizeof(ionogram));
    if (storage == nullptr) throw std::bad_alloc();
    return ionogram_handle(static_cast<ionogram*>(storage));
}

}  // namespace sonde
