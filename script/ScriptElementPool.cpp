// A free list per thread over the blocks of the program's one pool.
#include "ScriptElementPool.h"

#include "ScriptElement.h"

#include <atomic>
#include <new>

// Under AddressSanitizer every element comes from the general allocator, so that the sanitizer
// sees each element's life.
#if defined(__SANITIZE_ADDRESS__)
#define KIMBO_ELEMENT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIMBO_ELEMENT_POOL 0
#endif
#endif
#ifndef KIMBO_ELEMENT_POOL
#define KIMBO_ELEMENT_POOL 1
#endif

namespace kimbo {

namespace {

constexpr std::size_t SlotSize = sizeof(ScriptElement);
constexpr std::size_t SlotsPerBlock = 1024;

struct FreeSlot
{
    FreeSlot* next;
};
static_assert(SlotSize >= sizeof(FreeSlot));

thread_local FreeSlot* freeSlots = nullptr;

// Set when the pool has freed its blocks, at the program's end.
std::atomic<bool> poolGone{false};

} // namespace

ScriptElementPool::~ScriptElementPool()
{
    poolGone = true;
}

ScriptElementPool* ScriptElementPool::instance()
{
    static ScriptElementPool pool;
    return &pool;
}

void ScriptElementPool::refill()
{
    std::byte* block = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        // Left uninitialised, as make_unique_for_overwrite would (which the web build's
        // library lacks).
        m_blocks.push_back(std::unique_ptr<std::byte[]>(new std::byte[SlotSize * SlotsPerBlock]));
        block = m_blocks.back().get();
    }
    for (std::size_t i = SlotsPerBlock; i-- > 0;) {
        auto* slot = new (block + i * SlotSize) FreeSlot{freeSlots};
        freeSlots = slot;
    }
}

void* ScriptElementPool::allocate(std::size_t size)
{
    if (!KIMBO_ELEMENT_POOL || size != SlotSize || poolGone)
        return ::operator new(size);
    if (!freeSlots)
        instance()->refill();
    FreeSlot* slot = freeSlots;
    freeSlots = slot->next;
    return slot;
}

void ScriptElementPool::release(void* memory, std::size_t size) noexcept
{
    if (!memory)
        return;
    if (!KIMBO_ELEMENT_POOL || size != SlotSize) {
        ::operator delete(memory);
        return;
    }
    // After the pool's end its blocks are gone, and what was handed out since is not worth
    // telling apart from them: the program is ending.
    if (poolGone)
        return;
    freeSlots = new (memory) FreeSlot{freeSlots};
}

} // namespace kimbo
