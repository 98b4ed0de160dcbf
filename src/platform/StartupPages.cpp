#include "platform/StartupPages.h"

#include <cstdint>
#include <vector>

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace pellorin::StartupPages {

namespace {

struct Range {
    std::uintptr_t begin;
    std::uintptr_t end;
};

std::uintptr_t pageSize()
{
    static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// /proc/self/pagemap: one 64-bit entry per page of the address space.
constexpr std::uint64_t pagePresent = std::uint64_t(1) << 63;
constexpr std::uint64_t pageOfFile = std::uint64_t(1) << 61;

// Collects each object's first loadable segment when it is read-only. The pages are given back
// only after the walk: the walk reads each object's program headers, which lie in those pages.
int collectFirstSegment(dl_phdr_info* info, std::size_t, void* data)
{
    auto& ranges = *static_cast<std::vector<Range>*>(data);
    // A library loaded since the count waits for the next time.
    if (ranges.size() == ranges.capacity())
        return 0;
    for (int index = 0; index < info->dlpi_phnum; ++index) {
        const ElfW(Phdr)& header = info->dlpi_phdr[index];
        if (header.p_type != PT_LOAD)
            continue;
        // Program headers list the loadable segments in the order of their addresses. A first
        // segment with code (as in objects laid out without a separate code segment, and the
        // kernel's vDSO) or writable data is not the loader's alone.
        if (header.p_flags == PF_R) {
            const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
            ranges.push_back({begin, begin + header.p_memsz});
        }
        break;
    }
    return 0;
}

} // namespace

std::size_t giveBackFilePages(const void* begin, std::size_t length)
{
    const std::uintptr_t page = pageSize();
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + length) & ~(page - 1);
    if (to <= from)
        return 0;
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0)
        return 0;
    const std::size_t pages = (to - from) / page;
    std::vector<std::uint64_t> entries(pages);
    const auto bytes = static_cast<ssize_t>(pages * sizeof(std::uint64_t));
    const bool read = ::pread(pagemap, entries.data(), static_cast<std::size_t>(bytes),
                              static_cast<off_t>(from / page * sizeof(std::uint64_t))) == bytes;
    ::close(pagemap);
    if (!read)
        return 0;
    // Runs of pages that are the file's own; a private copy made by a write (relocations, a
    // patched page) would be lost, so it ends a run.
    std::size_t given = 0;
    std::size_t index = 0;
    while (index < pages) {
        const auto droppable = [&](std::size_t at) {
            return (entries[at] & (pagePresent | pageOfFile)) == (pagePresent | pageOfFile);
        };
        if (!droppable(index)) {
            ++index;
            continue;
        }
        const std::size_t first = index;
        while (index < pages && droppable(index))
            ++index;
        const std::uintptr_t at = from + first * page;
        const std::size_t runLength = (index - first) * page;
        if (::madvise(reinterpret_cast<void*>(at), runLength, MADV_DONTNEED) == 0)
            given += runLength;
    }
    return given;
}

std::size_t giveBack()
{
    // The walk holds the loader's lock: the list is sized before it, so that nothing is
    // allocated under that lock.
    std::size_t objects = 0;
    dl_iterate_phdr(
        [](dl_phdr_info*, std::size_t, void* count) {
            ++*static_cast<std::size_t*>(count);
            return 0;
        },
        &objects);
    std::vector<Range> ranges;
    ranges.reserve(objects + 16);
    dl_iterate_phdr(collectFirstSegment, &ranges);
    std::size_t given = 0;
    for (const Range& range : ranges)
        given += giveBackFilePages(reinterpret_cast<const void*>(range.begin), range.end - range.begin);
    return given;
}

} // namespace pellorin::StartupPages
