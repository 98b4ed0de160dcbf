#include "platform/StartupPages.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace StartupPages = pellorin::StartupPages;

namespace {

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// Which pages of [begin, begin + pages pages) this process has mapped in now, read without
// touching them.
std::vector<bool> presentPages(const void* begin, std::size_t pages)
{
    std::vector<std::uint64_t> entries(pages);
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    const auto offset = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(begin) / kPage * sizeof(std::uint64_t));
    const ssize_t read = ::pread(pagemap, entries.data(), pages * sizeof(std::uint64_t), offset);
    ::close(pagemap);
    EXPECT_EQ(read, static_cast<ssize_t>(pages * sizeof(std::uint64_t)));
    std::vector<bool> present;
    for (const std::uint64_t entry : entries)
        present.push_back((entry >> 63) != 0);
    return present;
}

struct Segment {
    const void* begin = nullptr;
    std::size_t length = 0;
};

// The first loadable segment of the object that holds `address`.
Segment firstSegmentOf(const void* address)
{
    struct Search {
        std::uintptr_t address;
        Segment found;
    } search{reinterpret_cast<std::uintptr_t>(address), {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& s = *static_cast<Search*>(data);
            const ElfW(Phdr)* first = nullptr;
            bool holds = false;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type != PT_LOAD)
                    continue;
                if (first == nullptr)
                    first = &header;
                const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
                holds = holds || (s.address >= begin && s.address < begin + header.p_memsz);
            }
            if (holds && first != nullptr)
                s.found = {reinterpret_cast<const void*>(info->dlpi_addr + first->p_vaddr), first->p_memsz / kPage * kPage};
            return holds ? 1 : 0;
        },
        &search);
    return search.found;
}

} // namespace

// Pages of a private file mapping that the process wrote (as the loader writes relocations) are
// its own copies: giving them back would lose the writes. Only the file's own pages go.
TEST(StartupPages, GivesBackAFilesOwnPagesAndKeepsThoseWritten)
{
    constexpr std::size_t pages = 8;
    constexpr std::size_t written = 3;
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    for (std::size_t page = 0; page < pages; ++page)
        file.write(QByteArray(static_cast<qsizetype>(kPage), char('a' + page)));
    ASSERT_TRUE(file.flush());
    void* mapped = ::mmap(nullptr, pages * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE, file.handle(), 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<char*>(mapped);
    volatile char sum = 0;
    for (std::size_t page = 0; page < pages; ++page)
        sum = sum + bytes[page * kPage];
    std::memset(bytes + written * kPage, 'W', kPage);
    ASSERT_EQ(::mprotect(mapped, pages * kPage, PROT_READ), 0);

    EXPECT_EQ(StartupPages::giveBackFilePages(mapped, pages * kPage), (pages - 1) * kPage);

    const std::vector<bool> present = presentPages(mapped, pages);
    for (std::size_t page = 0; page < pages; ++page)
        EXPECT_EQ(present[page], page == written) << "page " << page;
    // Read again, every page holds what it held.
    for (std::size_t page = 0; page < pages; ++page)
        EXPECT_EQ(std::string(bytes + page * kPage, kPage),
                  std::string(kPage, page == written ? 'W' : char('a' + page)))
            << "page " << page;
    ::munmap(mapped, pages * kPage);
}

// Once the loader's tables are given back, whatever still reads them reads them again: a
// function looked up by name, a plugin loaded and bound against Qt, an exception thrown across
// libraries.
TEST(StartupPages, GivesBackTheLoadersTablesAndTheProcessStillRuns)
{
    const Segment qtCore = firstSegmentOf(reinterpret_cast<const void*>(&qVersion));
    ASSERT_GT(qtCore.length, 16 * kPage) << "Qt Core's first segment holds its symbol tables";

    EXPECT_GT(StartupPages::giveBack(), qtCore.length / 2);

    const std::vector<bool> present = presentPages(qtCore.begin, qtCore.length / kPage);
    EXPECT_LT(std::count(present.begin(), present.end(), true), static_cast<long>(present.size() / 4))
        << "most of Qt Core's symbol tables were given back";

    using Version = const char* (*)();
    const auto version = reinterpret_cast<Version>(::dlsym(RTLD_DEFAULT, "qVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version(), qVersion());

    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QBuffer encoded;
    ASSERT_TRUE(encoded.open(QIODevice::ReadWrite));
    ASSERT_TRUE(QImageWriter(&encoded, "jpeg").write(picture));
    encoded.seek(0);
    EXPECT_EQ(QImageReader(&encoded, "jpeg").read().size(), picture.size());

    EXPECT_THROW((void)std::stoi("not a number"), std::invalid_argument);
}
