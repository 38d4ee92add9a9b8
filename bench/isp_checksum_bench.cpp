// The checksum of a board image as the panel upgrade computes it before it
// decides whether a board needs loading: genXsumFromFile over a 512 KB image
// in an open file (read in 32 KB pieces, the first one patched), against two
// baselines over the same bytes: a plain 16-bit byte-sum loop over memory,
// and one read of the whole file followed by that loop.
#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "QuietLog.h"
#include "Summary.h"
#include "hwpanel/SerialISP.h"

namespace
{
constexpr size_t kImageBytes = 512 * 1024;

const std::vector<unsigned char>& Image()
{
    static const std::vector<unsigned char> image = [] {
        std::vector<unsigned char> bytes(kImageBytes);
        std::uint32_t x = 12345;
        for (unsigned char& b : bytes)
        {
            x = x * 1664525u + 1013904223u;
            b = static_cast<unsigned char>(x >> 24);
        }
        return bytes;
    }();
    return image;
}

// The image as an open file in memory, so the disk is not measured.
int ImageFile()
{
    static const int fd = [] {
        const int f = ::memfd_create("image", MFD_CLOEXEC);
        const std::vector<unsigned char>& image = Image();
        if (f < 0 || ::write(f, image.data(), image.size()) != static_cast<ssize_t>(image.size()))
            std::abort();
        return f;
    }();
    return fd;
}

std::uint16_t PlainSum(const unsigned char* bytes, size_t size)
{
    std::uint16_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum = static_cast<std::uint16_t>(sum + bytes[i]);
    return sum;
}

void BM_GenXsumFromFile(benchmark::State& state)
{
    const int fd = ImageFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(isp::genXsumFromFile(fd, 1));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kImageBytes);
}
BENCHMARK(BM_GenXsumFromFile);

void BM_PlainByteSumOverMemory(benchmark::State& state)
{
    const std::vector<unsigned char>& image = Image();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(image.data());
        benchmark::DoNotOptimize(PlainSum(image.data(), image.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kImageBytes);
}
BENCHMARK(BM_PlainByteSumOverMemory);

void BM_ReadWholeFileThenPlainByteSum(benchmark::State& state)
{
    const int fd = ImageFile();
    std::vector<unsigned char> buffer(kImageBytes);
    for (auto _ : state)
    {
        if (::pread(fd, buffer.data(), buffer.size(), 0) != static_cast<ssize_t>(buffer.size()))
            std::abort();
        benchmark::DoNotOptimize(PlainSum(buffer.data(), buffer.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kImageBytes);
}
BENCHMARK(BM_ReadWholeFileThenPlainByteSum);
[[maybe_unused]] const bool kMemorySummary =
    bench::Compare({"checksum an image file", "a byte sum over memory", {"BM_GenXsumFromFile", nullptr},
                    {"BM_PlainByteSumOverMemory", nullptr}});
[[maybe_unused]] const bool kFileSummary =
    bench::Compare({"checksum an image file", "one read and a byte sum", {"BM_GenXsumFromFile", nullptr},
                    {"BM_ReadWholeFileThenPlainByteSum", nullptr}});
} // namespace
