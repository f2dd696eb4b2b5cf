#include <gtest/gtest.h>

#include "platform/platform.h"
#include "test_support.h"

using namespace q4;

class FileTest : public q4test::HeadlessTest {};

TEST_F(FileTest, BackslashPathsResolveUnderTheGameFolder) {
  write_file("data/q.txt", "xyz");
  int h = OpenFile("data\\q.txt");
  ASSERT_NE(h, -1);
  EXPECT_EQ(ReadByte(h), 'x');
  EXPECT_EQ(ReadByte(h), 'y');
  EXPECT_EQ(ReadByte(h), 'z');
  EXPECT_EQ(ReadByte(h), -1);
  EXPECT_EQ(CloseFile(h), 0);
  EXPECT_EQ(OpenFile("data\\missing.txt"), -1);
  EXPECT_EQ(ReadByte(-1), -1);
  EXPECT_EQ(CloseFile(h), -1);  // already closed
}

TEST_F(FileTest, ReadLineRules) {
  // "\x83\x41" is a two-byte Shift-JIS character (katakana A).
  write_file("data/l.txt", std::string("ab\r\ncdef\n\r\nxy\x83\x41z\r\nlast"));
  int h = OpenFile("data\\l.txt");
  ASSERT_NE(h, -1);
  char buf[16];
  struct Step {
    int size;
    int want_len;
    const char* want;
  } steps[] = {
      {16, 2, "ab"},
      {3, 2, "cd"},   // at most size - 1 bytes
      {16, 2, "ef"},  // the rest of the line, its LF consumed
      {16, 0, ""},    // an empty line is not the end of the file
      {4, 2, "xy"},   // the two-byte character would not fit whole: left for the next read
      {5, 3, "\x83\x41z"},
      {16, 4, "last"},  // last line without a line end
      {16, -1, ""},
  };
  for (const auto& s : steps) {
    int n = ReadLine(buf, s.size, h);
    EXPECT_EQ(n, s.want_len) << s.want;
    if (n >= 0) EXPECT_STREQ(buf, s.want);
  }
  CloseFile(h);
}

TEST_F(FileTest, AtomicWriteReplacesWholeFile) {
  write_file("save/x.dat", "old contents that are longer");
  ASSERT_EQ(WriteFileAtomic("save\\x.dat", "new", 3), 0);
  EXPECT_EQ(read_file("save/x.dat"), "new");
  EXPECT_FALSE(std::filesystem::exists(root / "save/x.dat.tmp"));
  char buf[8] = {};
  EXPECT_EQ(ReadFileBytes("save\\x.dat", buf, 8), 3);
  EXPECT_EQ(ReadFileBytes("save\\none.dat", buf, 8), -1);
  // A folder that does not exist: nothing written, failure reported, no temporary left.
  EXPECT_EQ(WriteFileAtomic("nowhere\\x.dat", "a", 1), -1);
  EXPECT_FALSE(std::filesystem::exists(root / "nowhere"));
}
