#include "core/ObjectPool.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>

#include "platform/posix/LargePages.h"

#if defined(__SANITIZE_ADDRESS__)
#define QM_OBJECT_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_OBJECT_POOL_OFF 1
#endif
#endif

namespace Engine
{

#ifndef QM_OBJECT_POOL_OFF
namespace
{

constexpr size_t kGrain = 64;

struct CFreePlace
{
    CFreePlace* next;
};

struct CPoolState
{
    std::mutex lock;
    // Freed places by size, in steps of kGrain.
    std::array<CFreePlace*, CObjectPool::kLargest / kGrain + 1> free{};
    char* next = nullptr;
    char* end = nullptr;
    size_t reserved = 0;
};

CPoolState& State()
{
    // Never destroyed: objects may be deleted while the process ends.
    static CPoolState* state = new CPoolState;
    return *state;
}

// The pool locked and the free list of places of a size, rounded up; no list (and no lock) for the sizes
// the pool does not take.
struct CSizeList
{
    std::unique_lock<std::mutex> lock;
    CFreePlace** free = nullptr;
    size_t bytes = 0;
};

CSizeList LockSize(size_t iBytes)
{
    size_t bytes = (std::max<size_t>(iBytes, 1) + kGrain - 1) / kGrain * kGrain;
    if (bytes > CObjectPool::kLargest || !CLargePages::IsAvailable())
        return {};
    CPoolState& state = State();
    return {std::unique_lock<std::mutex>(state.lock), &state.free[bytes / kGrain], bytes};
}

} // namespace
#endif

void* CObjectPool::Allocate(size_t iBytes)
{
#ifndef QM_OBJECT_POOL_OFF
    if (CSizeList size = LockSize(iBytes); size.free)
    {
        if (CFreePlace* place = *size.free)
        {
            *size.free = place->next;
            return place;
        }
        CPoolState& state = State();
        if (size_t(state.end - state.next) < size.bytes)
        {
            // The rest of the current block is left unused: at most the largest size.
            char* block = static_cast<char*>(CLargePages::AllocateBlock());
            if (!block)
                throw std::bad_alloc();
            state.next = block;
            state.end = block + CLargePages::kBlockBytes;
            state.reserved += CLargePages::kBlockBytes;
        }
        void* place = state.next;
        state.next += size.bytes;
        return place;
    }
#endif
    return ::operator new(iBytes);
}

void CObjectPool::Release(void* iPlace, size_t iBytes) noexcept
{
    if (!iPlace)
        return;
#ifdef QM_OBJECT_POOL_OFF
    (void)iBytes;
#else
    if (CSizeList size = LockSize(iBytes); size.free)
    {
        *size.free = new (iPlace) CFreePlace{*size.free};
        return;
    }
#endif
    ::operator delete(iPlace);
}

bool CObjectPool::IsPooling()
{
#ifdef QM_OBJECT_POOL_OFF
    return false;
#else
    return CLargePages::IsAvailable();
#endif
}

size_t CObjectPool::GetReservedBytes()
{
#ifdef QM_OBJECT_POOL_OFF
    return 0;
#else
    CPoolState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.reserved;
#endif
}

} // namespace Engine
