/*
 * Exercises the error registry from number to text: tables are registered under base numbers,
 * errSet records an error and a history entry, and the formatter and the history printer turn both
 * back into text. The current error and the history are global, as is the printer, so the fixture
 * clears them before each test and puts the printer back afterwards. Printed output reaches the
 * checks through a string that a printf-like function fills.
 */
#include <cstdarg>
#include <cstdio>
#include <string>

#include "store/errors.h"
#include "tests/store/store_test_util.h"

namespace {

std::string captured;

// Appends each printed piece, so the string holds the whole table however many calls the printer
// gets. A piece over 511 characters would be cut in the string while the return value still gave
// its full length.
int capture(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  captured += buf;
  return n;
}

class ErrorRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(errRegisterAll(), 0);
    storetest::resetErrors();
    captured.clear();
  }
  void TearDown() override { errSetPrinter(nullptr); }
};

// The texts are compared exactly, including the semicolon in number 114 and the missing
// parentheses in 411.
TEST_F(ErrorRegistry, TextsAtTableBoundariesAndOddOnes) {
  struct Case {
    int16_t number;
    const char* text;
  } cases[] = {
      {1, "disk lseek error"},
      {22, "File/software version mismatch"},
      {23, "Internal inconsistency: call Velmarind"},
      {100, "lioCreat()"},
      {114, "flCache();"},
      {125, "flAllCache()"},
      {126, "file does not exist"},
      {142, "File corruption detected"},
      {143, "Float keys not enabled (uncomment FLOAT_KEYS)"},
      {200, "lioSearch()"},
      {233, "muExit()"},
      {234, "File exists already"},
      {239, "uninitialized function pointer"},
      {302, "bt3Open()"},
      {343, "bt3FillList()"},
      {344, "incorrect key definition parameter"},
      {362, "Index/data file record count mismatch"},
      {411, "delSWrite"},
      {430, "mapCleanup()"},
      {431, "mapper already exists"},
      {441, "mapper/store out of balance; ROBUST recovery needed"},
  };
  for (const Case& c : cases) EXPECT_STREQ(errLookup(c.number), c.text) << c.number;
}

// 24, 144 and 240 come directly after the last numbers checked above for their tables (23, 143 and
// 239), where an off-by-one lookup would read past a table.
TEST_F(ErrorRegistry, NumbersNoTableCoversStillGiveAText) {
  for (int16_t n : {int16_t{0}, int16_t{24}, int16_t{144}, int16_t{240}, int16_t{999}})
    EXPECT_NE(errLookup(n), nullptr) << n;
}

// A repeated base is no error: the call returns 0, but lookups go on giving the first table's
// text.
TEST_F(ErrorRegistry, SecondRegistrationAtABaseKeepsTheFirst) {
  static const char* const other[] = {"other text", nullptr};
  EXPECT_EQ(errRegister(other, 1), 0);
  EXPECT_STREQ(errLookup(1), "disk lseek error");
  EXPECT_EQ(errRegister(other, 200), 0);
  EXPECT_STREQ(errLookup(200), "lioSearch()");
}

// Code 0 means passing a failure up: the second call adds a history entry at index 0 and leaves
// the current error with the original code, function and line.
TEST_F(ErrorRegistry, SetterKeepsCauseAndTracesPath) {
  EXPECT_EQ(errSet(kModFlen3, kFnRawRead, kErrRead, 120), -1);
  EXPECT_EQ(errSet(kModFlen3, kFnLioRead, 0, 300), -1);
  EXPECT_EQ(storeError.code, kErrRead);
  EXPECT_EQ(storeError.function, kFnRawRead);
  EXPECT_EQ(storeError.line, 120);
  EXPECT_STREQ(storeError.module, "flen3");
  EXPECT_EQ(errHistory[0].code, 0);
  EXPECT_EQ(errHistory[0].line, 300);
  EXPECT_EQ(errHistory[1].code, kErrRead);
  EXPECT_STREQ(errFormat(), "Error    2 (line  120, flen3): disk read error");
}

TEST_F(ErrorRegistry, HistoryKeepsTheFifteenNewest) {
  for (int i = 1; i <= 16; ++i) errSet(kModMu, kFnMuEntry, kErrFileLock, i);
  EXPECT_EQ(errHistory[0].line, 16);
  EXPECT_EQ(errHistory[kErrHistorySize - 1].line, 2);
  errClearHistory();
  EXPECT_EQ(errHistory[0].module, nullptr);
  EXPECT_EQ(storeError.line, 16);  // clearing the history keeps the current error
}

TEST_F(ErrorRegistry, FormatsWithTheCodesText) {
  errSet(kModVlen3, kFnVlCreat, 431, 77);
  EXPECT_STREQ(errFormat(), "Error  431 (line   77, vlen3): mapper already exists");
  errSet(kModFlen3, kFnLioOpen, kErrVersion, 1234);
  EXPECT_STREQ(errFormat(), "Error   22 (line 1234, flen3): File/software version mismatch");
}

TEST_F(ErrorRegistry, HistoryTableLayout) {
  errSet(kModIsamv3, kFnBt3Open, kErrFileLock, 57);
  errSet(kModFlen3, 0, kErrBadDesc, 0);
  errSet(kModIsamv3, kFnBt3Open, 0, 12);
  errSetPrinter(capture);
  EXPECT_EQ(errPrintHistory(), 0);
  const std::string blanks17(17, ' ');
  const std::string expected =
      "\nModule         Function         Line   Message\n" + std::string(62, '-') + "\n" +
      "isamv3         bt3Open()         12   \n" +
      "flen3          " + blanks17 + "Incorrect BTree/ISAM file descriptor\n" +
      "isamv3         bt3Open()         57   file lock failed\n";
  EXPECT_EQ(captured, expected);
}

}  // namespace
