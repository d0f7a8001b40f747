// Memory for script elements: handed out from large blocks and reused once freed, so that
// loading a script of many lines does not call the general allocator once per element.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace kimbo {

// One pool per program, made when the first element is and owning every block it hands slots
// out of; it frees them when the program ends, after main() returns. Each thread keeps its own
// list of free slots, and a slot freed on another thread than the one that handed it out joins
// that thread's list. An element still alive when the pool has gone (one held by a static
// object) is left alone, not written to.
class ScriptElementPool
{
public:
    // Room for one object of `size` bytes; sizes other than the pool's slot size go to the
    // general allocator.
    static void* allocate(std::size_t size);
    // Gives back what allocate handed out for the same size.
    static void release(void* memory, std::size_t size) noexcept;

    ScriptElementPool(const ScriptElementPool&) = delete;
    ScriptElementPool& operator=(const ScriptElementPool&) = delete;

private:
    ScriptElementPool() = default;
    ~ScriptElementPool();
    static ScriptElementPool* instance();
    // A new block, whose slots all go on the calling thread's free list.
    void refill();

    std::mutex m_mutex;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
};

} // namespace kimbo
