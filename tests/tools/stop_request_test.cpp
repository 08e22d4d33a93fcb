// The stop file: the one way to stop a simulator that works alike on Linux and Windows.
#include "tools/common/stop_request.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/test_util.h"

namespace belora::tools {
namespace {

TEST(StopRequest, AStopFileEndsTheWaitAndTheRequestStays) {
  test::TempDir dir;
  const std::string stop = dir.File("stop");
  TStopRequest::Set_Stop_File(stop);
  EXPECT_FALSE(TStopRequest::Wait(0));
  EXPECT_FALSE(TStopRequest::Wait(0));
  std::ofstream(stop).put('x');
  EXPECT_TRUE(TStopRequest::Wait(0));
  EXPECT_TRUE(TStopRequest::Wait(-1));
  // Once asked for, a stop is not taken back by the file going away.
  std::filesystem::remove(stop);
  EXPECT_TRUE(TStopRequest::Wait(0));
  TStopRequest::Set_Stop_File("");
}

}  // namespace
}  // namespace belora::tools
