// Memory for script elements: handed out from large blocks and reused once freed, so that
// loading a script of many lines does not call the general allocator once per element.
#pragma once

#include <cstddef>

namespace kimbo {

class ScriptElementPool
{
public:
    // Room for one object of `size` bytes; sizes other than the pool's slot size go to the
    // general allocator.
    static void* allocate(std::size_t size);
    // Gives back what allocate handed out for the same size.
    static void release(void* memory, std::size_t size) noexcept;
};

} // namespace kimbo
