#include "board/Tables.h"

#include <gtest/gtest.h>

// Every test program builds the board tables once, as the program does at start-up.
int main(int argc, char** argv) {
  tarn::BuildSquareTables();
  tarn::BuildAttackTables();
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  tarn::FreeTables();
  return result;
}
