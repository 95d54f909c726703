// The run's big records (the ionogram record, the 2048 pulse slots) come
// straight from the operating system as anonymous mappings: zero-filled,
// with pages committed only where data lands. Taking them past malloc also
// keeps the memory checkers from shadowing a gigabyte the run never uses.
#pragma once

#include <sys/mman.h>

#include <memory>
#include <new>
#include <type_traits>

namespace sonde {

template <typename T>
struct unmap_storage {
    void operator()(T* record) const noexcept {
        if (record != nullptr) ::munmap(record, sizeof(T));
    }
};

template <typename T>
using zeroed_handle = std::unique_ptr<T, unmap_storage<T>>;

// A zero-filled T; throws std::bad_alloc when no memory can be had.
template <typename T>
zeroed_handle<T> make_zeroed() {
    // All-zero bytes are the zero state of every member (numbers, texts,
    // std::complex); nothing is constructed, so no page is touched.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    void* storage = ::mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (storage == MAP_FAILED) throw std::bad_alloc();
    return zeroed_handle<T>(static_cast<T*>(storage));
}

}  // namespace sonde
