// SPDX-License-Identifier: MIT
#include "filter/boundary/stream_source.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/wpg_builder.h"

namespace {

using wpgtest::Bytes;
using wpgtest::HostFixture;

TEST(StreamSource, ZeroMemorySizeReadsTheNamedFile) {
  const std::string path = wpgtest::writeTempFile({5, 6, 7}, "source.bin");
  HostFixture host;
  StreamSource source;
  VStream* s = source.open(path.c_str(), host.context(), "rb");
  ASSERT_EQ(s, source.stream);
  EXPECT_NE(source.fileStream, nullptr);
  EXPECT_EQ(source.memStream, nullptr);
  EXPECT_EQ(source.openResult(), glib::RCOK);
  EXPECT_EQ(s->size(), 3u);
  EXPECT_EQ(s->readByte(), 5);
}

TEST(StreamSource, AMissingFileIsMissAndInWriteModeWerr) {
  HostFixture host;
  const std::string missing = wpgtest::tempDir() + "/no/such/dir/file.wpg";
  StreamSource source;
  EXPECT_TRUE(source.open(missing.c_str(), host.context(), "rb")->bad());
  EXPECT_EQ(source.openResult(), glib::MISS);
  source.open(missing.c_str(), host.context(), "wb");
  EXPECT_EQ(source.openResult(), glib::WERR);
  source.open(nullptr, host.context(), "rb");
  EXPECT_EQ(source.openResult(), glib::MISS);
}

TEST(StreamSource, AMemoryBlockIsReadAndThePathIgnored) {
  Bytes block(100);
  block[0] = 0x42;
  HostFixture host(block);
  StreamSource source;
  VStream* s = source.open("no such file", host.context(), "rb");
  EXPECT_EQ(source.openResult(), glib::RCOK);
  EXPECT_NE(source.memStream, nullptr);
  EXPECT_EQ(s->size(), 100u);
  EXPECT_EQ(s->readByte(), 0x42);
  EXPECT_EQ(s->modTime(), 0);
  source.close();
  EXPECT_EQ(host->memorySize, 100u);  // a read source gives nothing back
}

TEST(StreamSource, ABlockPointerOfNullIsNeverRead) {
  HostFixture host;
  host->memorySize = 16;
  StreamSource source;
  VStream* s = source.open(nullptr, host.context(), "rb");
  EXPECT_TRUE(s->bad());
  EXPECT_EQ(source.openResult(), glib::MISS);
  EXPECT_EQ(s->readDword(), 0u);
}

struct HostHeap {
  static inline int allocs = 0, reallocs = 0, releases = 0;
  static inline std::uint32_t firstSize = 0;
  static void* allocate(std::uint32_t n) {
    if (allocs++ == 0) firstSize = n;
    return std::malloc(n);
  }
  static void release(void* p) {
    ++releases;
    std::free(p);
  }
  static void* reallocate(void* p, std::uint32_t n) {
    ++reallocs;
    return std::realloc(p, n);
  }
};

TEST(StreamSource, WriteModeHandsTheWrittenBlockToTheHost) {
  HostFixture host;
  host->memorySize = 1;  // a memory target
  host->allocate = HostHeap::allocate;
  host->release = HostHeap::release;
  host->reallocate = HostHeap::reallocate;
  host->initialBlockSize = 4;
  host->blockGrowth = 2;
  {
    StreamSource source;
    VStream* s = source.open(nullptr, host.context(), "wb");
    EXPECT_TRUE(source.toMemory);
    EXPECT_TRUE(source.writing);
    EXPECT_EQ(source.openResult(), glib::RCOK);
    EXPECT_EQ(s->write("abcdefg", 1, 7), 7u);
  }  // closing hands the block over
  EXPECT_EQ(HostHeap::firstSize, 4u);
  EXPECT_EQ(HostHeap::reallocs, 1);
  EXPECT_EQ(HostHeap::releases, 0);
  EXPECT_EQ(host->memorySize, 7u);
  ASSERT_NE(host->memoryData, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(host->memoryData), 7), "abcdefg");
  std::free(host->memoryData);
  host->memoryData = nullptr;
}

TEST(StreamSource, WriteModeWithoutHostFunctionsUsesTheRuntimeHeapAndDefaults) {
  HostFixture host;
  host->memorySize = 1;
  StreamSource source;
  source.open(nullptr, host.context(), "wb");
  ASSERT_NE(source.memStream, nullptr);
  EXPECT_EQ(source.memStream->capacity, 65535u);
  EXPECT_EQ(source.memStream->growStep, 65535u);
  source.stream->writeDword(1);
  source.close();
  EXPECT_EQ(host->memorySize, 4u);
  std::free(host->memoryData);
  host->memoryData = nullptr;
}

void* refuse(std::uint32_t) { return nullptr; }

TEST(StreamSource, AWriteTargetWhoseBlockCannotBeHadIsWerr) {
  HostFixture host;
  host->memorySize = 1;
  host->allocate = refuse;
  host->release = HostHeap::release;
  StreamSource source;
  VStream* s = source.open(nullptr, host.context(), "wb");
  EXPECT_EQ(source.openResult(), glib::WERR);
  EXPECT_TRUE(s->error());
  EXPECT_EQ(s->write("x", 1, 1), 0u);
  source.close();
  EXPECT_EQ(host->memoryData, nullptr);
  EXPECT_EQ(host->memorySize, 0u);
}

}  // namespace
