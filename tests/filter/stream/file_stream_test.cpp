// SPDX-License-Identifier: MIT
#include "filter/stream/vstdio_file_stream.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <string>

#include "tests/support/wpg_builder.h"

namespace {

using wpgtest::Bytes;

VStdioFileStream* openBytes(const Bytes& data, const std::string& name) {
  auto* s = new VStdioFileStream();
  EXPECT_TRUE(s->open(wpgtest::writeTempFile(data, name).c_str(), "rb"));
  return s;
}

TEST(FileStream, AMissingFileLeavesABadStreamThatAnswersSafely) {
  VStdioFileStream s;
  EXPECT_FALSE(s.open((wpgtest::tempDir() + "/does-not-exist.wpg").c_str(), "rb"));
  EXPECT_TRUE(s.bad());
  EXPECT_EQ(s.size(), 0u);
  EXPECT_FALSE(s.seek(0, 0));
  EXPECT_EQ(s.readDword(), 0u);
  char line[8];
  EXPECT_EQ(s.readLine(line, sizeof line), nullptr);
  EXPECT_EQ(s.write("x", 1, 1), 0u);
  s.close();
}

TEST(FileStream, SeekPastTheEndIsAcceptedAndReadsThereGiveZero) {
  std::unique_ptr<VStdioFileStream> s(openBytes({1, 2, 3, 4}, "four.bin"));
  EXPECT_TRUE(s->seek(10, 0));
  EXPECT_EQ(s->readByte(), 0);  // as from memory, not stdio's end marker
  EXPECT_TRUE(s->eof());
}

TEST(FileStream, ShortReadsConsumeWhatWasLeft) {
  std::unique_ptr<VStdioFileStream> s(openBytes({1, 2, 3, 4, 5}, "five.bin"));
  ASSERT_TRUE(s->seek(2, 0));
  EXPECT_EQ(s->readDword(), 0u);
  EXPECT_TRUE(s->eof());
  EXPECT_EQ(s->tell(), 5u);
  ASSERT_TRUE(s->seek(0, 0));
  EXPECT_FALSE(s->eof());
  EXPECT_EQ(s->readWord(), 0x0201);
  EXPECT_EQ(s->readWord(), 0x0403);
  EXPECT_EQ(s->readQword(), 0u);
  std::uint8_t out[8];
  ASSERT_TRUE(s->seek(1, 0));
  EXPECT_EQ(s->read(out, 2, 4), 2u);  // fread's whole items
}

TEST(FileStream, SizeKeepsTheEndAndThePosition) {
  std::unique_ptr<VStdioFileStream> s(openBytes({9, 8, 7}, "three.bin"));
  std::uint8_t out[4];
  EXPECT_EQ(s->read(out, 1, 4), 3u);
  EXPECT_TRUE(s->eof());
  EXPECT_EQ(s->size(), 3u);
  EXPECT_TRUE(s->eof());  // as the memory stream keeps it
  EXPECT_EQ(s->tell(), 3u);
}

TEST(FileStream, ModificationTimeIsTheFilesInSeconds) {
  const std::string path = wpgtest::writeTempFile({1}, "dated.bin");
  utimbuf times{946684800, 946684800};  // 1 January 2000 00:00:00 UTC
  ASSERT_EQ(utime(path.c_str(), &times), 0);
  VStdioFileStream s;
  ASSERT_TRUE(s.open(path.c_str(), "rb"));
  EXPECT_EQ(s.modTime(), 946684800);
}

TEST(FileStream, WrittenValuesReadBackInBothByteOrders) {
  const std::string path = wpgtest::tempDir() + "/written.bin";
  for (bool big : {false, true}) {
    {
      VStdioFileStream w;
      ASSERT_TRUE(w.open(path.c_str(), "wb"));
      w.bigEndian = big;
      w.writeByte(0x1AB);
      EXPECT_EQ(w.writeWord(0xBEEF), 1u);
      EXPECT_EQ(w.writeDword(0x01020304), 1u);
      EXPECT_EQ(w.writeQword(0x1122334455667788), 1u);
      EXPECT_GE(w.writeString("line\n"), 0);
    }
    VStdioFileStream r;
    ASSERT_TRUE(r.open(path.c_str(), "rb"));
    r.bigEndian = big;
    EXPECT_EQ(r.readByte(), 0xAB);
    EXPECT_EQ(r.readWord(), 0xBEEF);
    EXPECT_EQ(r.readDword(), 0x01020304u);
    EXPECT_EQ(r.readQword(), 0x1122334455667788u);
    char line[16];
    ASSERT_NE(r.readLine(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "line\n");
    EXPECT_EQ(r.readLine(line, sizeof line), nullptr);  // fgets at the end
    EXPECT_EQ(r.size(), 20u);
  }
}

}  // namespace
