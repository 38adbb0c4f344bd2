// The store's tests commit without syncing the disk: what they check (the
// files' contents, atomicity after kills and failed writes) does not depend on
// the syncs, which would make the suite take minutes on a real disk. The
// journal's tests run the synced commit too.
#include <gtest/gtest.h>

#include "store/journal.h"

namespace {

class QuickCommits : public ::testing::Environment {
 public:
  void SetUp() override { jnSetDurability(kJnKillSafe); }
};

const ::testing::Environment* const kQuickCommits = ::testing::AddGlobalTestEnvironment(new QuickCommits);

}  // namespace
