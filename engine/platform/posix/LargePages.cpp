#include "platform/posix/LargePages.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <sys/mman.h>

namespace Engine
{

bool CLargePages::IsAvailable()
{
    // The file names every mode and brackets the one in force: "always [madvise] never".
    static const bool available = []
    {
        std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string modes;
        std::getline(file, modes);
        return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
    }();
    return available;
}

void* CLargePages::AllocateBlock()
{
    // Twice the size is mapped so that an aligned block lies inside; the rest is unmapped again.
    size_t mapped = kBlockBytes * 2;
    void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(area);
    uintptr_t aligned = (start + kBlockBytes - 1) & ~uintptr_t(kBlockBytes - 1);
    if (aligned > start)
        munmap(area, aligned - start);
    if (uintptr_t end = start + mapped; end > aligned + kBlockBytes)
        munmap(reinterpret_cast<void*>(aligned + kBlockBytes), end - aligned - kBlockBytes);
    // Only a wish: where the system keeps large pages for those who ask, or has none, small pages serve.
    madvise(reinterpret_cast<void*>(aligned), kBlockBytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

} // namespace Engine
