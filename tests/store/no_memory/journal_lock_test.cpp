// The journal's header locks when the memory runs out. This binary replaces the
// global allocation functions, so that a test can make the next allocations fail.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "store/journal.h"
#include "store/lock.h"
#include "tests/store/store_test_util.h"

namespace {

std::atomic<int> failingAllocations{0};

void* allocate(std::size_t size) {
  if (failingAllocations.load() > 0) {
    failingAllocations.fetch_sub(1);
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Every form, so that no allocation and release are of different families.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Inside a transaction a header lock given back is held until the end, so no
// other process reads the header before the commit wrote it; when there is no
// memory to remember it, it is given back at once rather than kept for good.
struct GiveBackCase {
  const char* name;
  int failing;          // allocations that fail while the lock is given back
  bool heldInside;      // another descriptor is refused the lock before the end
};

const GiveBackCase kGiveBackCases[] = {
    {"QueuedForTheEnd", 0, true},
    {"NoMemoryGivenBackAtOnce", 1, false},
};

class JournalGiveBack : public ::testing::TestWithParam<GiveBackCase> {};

TEST_P(JournalGiveBack, HeaderLockInsideATransaction) {
  const GiveBackCase& c = GetParam();
  storetest::ScratchDir dir;
  const std::string path = dir.file("set.mp");
  const int holder = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  const int other = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_GE(other, 0);
  Journal* journal = jnOpen(dir.file("set").c_str());
  ASSERT_NE(journal, nullptr);

  ASSERT_EQ(jnBegin(journal), 0);
  ASSERT_EQ(jnTakeHeaderLock(holder), 0);
  failingAllocations = c.failing;
  const int16_t given = jnGiveBackHeaderLock(holder);
  const int notFailed = failingAllocations.exchange(0);
  EXPECT_EQ(given, 0);
  EXPECT_EQ(notFailed, 0) << "the give-back did not allocate";
  EXPECT_EQ(hdrLock(other) == -1, c.heldInside);
  hdrUnlock(other);
  jnAbort();
  // At the end every header lock given back inside is free.
  EXPECT_EQ(hdrLock(other), 0);
  hdrUnlock(other);

  jnClose(journal, false);
  ::close(other);
  ::close(holder);
}

INSTANTIATE_TEST_SUITE_P(Cases, JournalGiveBack, ::testing::ValuesIn(kGiveBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
