#pragma once

#include <memory>

namespace quillora {

// A libheif object released by the library's own function for it when it goes out of scope.
template <auto Free>
struct HeifRelease {
    template <typename T>
    void operator()(T* object) const
    {
        Free(object);
    }
};

template <typename T, auto Free>
using HeifOwned = std::unique_ptr<T, HeifRelease<Free>>;

} // namespace quillora
