/*
 * Runs the shared profile store checks against an empty MemoryProfileStore.
 */
#include "platform/ProfileStoreContract.h"

namespace tarn {
namespace {

TEST(ProfileStoreContract, MemoryProfileStore) {
  MemoryProfileStore store;
  test::runProfileStoreContract(store);
}

} // namespace
} // namespace tarn
