// A free list per thread over blocks that live as long as the program: a slot freed on another
// thread than the one that handed it out simply joins that thread's list.
#include "ScriptElementPool.h"

#include "ScriptElement.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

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

// Takes a new block and puts its slots on this thread's free list. The blocks are kept for the
// whole run, so that any slot stays valid whichever thread frees it.
void refill()
{
    static std::mutex mutex;
    static auto* blocks = new std::vector<std::unique_ptr<std::byte[]>>(); // lives to the end
    std::byte* block = nullptr;
    {
        const std::lock_guard lock(mutex);
        // Left uninitialised, as make_unique_for_overwrite would (which the web build's
        // library lacks).
        blocks->push_back(std::unique_ptr<std::byte[]>(new std::byte[SlotSize * SlotsPerBlock]));
        block = blocks->back().get();
    }
    for (std::size_t i = SlotsPerBlock; i-- > 0;) {
        auto* slot = new (block + i * SlotSize) FreeSlot {freeSlots};
        freeSlots = slot;
    }
}

} // namespace

void* ScriptElementPool::allocate(std::size_t size)
{
    if (!KIMBO_ELEMENT_POOL || size != SlotSize)
        return ::operator new(size);
    if (!freeSlots)
        refill();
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
    freeSlots = new (memory) FreeSlot {freeSlots};
}

} // namespace kimbo
