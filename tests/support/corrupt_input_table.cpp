// SPDX-License-Identifier: MIT
#include "tests/support/corrupt_input_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "filter/boundary/requests.h"
#include "tests/support/loaded_picture.h"

namespace wpgtest {

namespace {

// The code's four letters, so a failing row names both results.
std::string letters(glib::ResultCode code) {
  const auto c = static_cast<std::uint32_t>(code);
  return {static_cast<char>(c >> 24), static_cast<char>(c >> 16), static_cast<char>(c >> 8),
          static_cast<char>(c)};
}

glib::ResultCode infoResult(const Bytes& file) {
  HostFixture host(file);
  glib::WPGInfo* info = nullptr;
  const glib::ResultCode result = GetFileInfo(nullptr, host.context(), &info);
  // The record is the host's on every return.
  std::unique_ptr<glib::WPGInfo> owned(info);
  return result;
}

void expectRow(const Bytes& good, const CorruptInput& row) {
  Bytes file = good;
  for (const BytePatch& patch : row.patches) {
    ASSERT_LT(patch.offset, file.size()) << "patch past the file's end";
    ASSERT_EQ(file[patch.offset], patch.was) << "stale patch at " << patch.offset;
    file[patch.offset] = patch.now;
  }
  if (row.truncate != 0) {
    ASSERT_LT(row.truncate, file.size()) << "cut at or past the file's end";
    file.resize(row.truncate);
  }

  EXPECT_EQ(letters(infoResult(file)), letters(row.result.info)) << "GetFileInfo";
  const ExportedPicture loaded = loadExported(file);
  EXPECT_EQ(letters(loaded.result), letters(row.result.load)) << "LoadImageData";
  EXPECT_EQ(loaded.layers, row.result.load == glib::RCOK ? 1u : 0u) << "layers appended";
  EXPECT_EQ(loaded.kinds(), row.ops);
}

}  // namespace

void expectCorruptInputs(const Bytes& good, std::initializer_list<CorruptInput> rows) {
  for (const CorruptInput& row : rows) {
    SCOPED_TRACE(row.name);
    expectRow(good, row);
  }
}

}  // namespace wpgtest
