// Runs a fuzz target's LLVMFuzzerTestOneInput once on every file given, or on
// every file under the folders given, without libFuzzer: the committed
// corpora replayed by the tests of a normal (or sanitizer) build.
//
//   tarn_fuzz_FenSanFuzzer fuzz/corpus/FenSanFuzzer [more folders or files]
//
// A crash, a sanitizer report or a trap of the target ends the run; finding no
// input at all is a failure too, so that a moved corpus is noticed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional in a target, as under libFuzzer.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// The files to replay, each folder's in name order so that runs are alike.
std::vector<fs::path> inputFiles(const fs::path& start) {
  std::vector<fs::path> files;
  if (fs::is_regular_file(start)) {
    files.push_back(start);
  } else if (fs::is_directory(start)) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(start))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
  }
  return files;
}

bool replay(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A copy of exactly the input's size, so that AddressSanitizer sees a read past its end.
  const auto data = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), data.get());
  LLVMFuzzerTestOneInput(data.get(), bytes.size());
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " FOLDER_OR_FILE...\n";
    return 2;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::vector<fs::path> files = inputFiles(argv[i]);
    if (files.empty()) {
      std::cerr << argv[i] << ": no inputs\n";
      return 1;
    }
    for (const fs::path& file : files) {
      if (!replay(file)) {
        std::cerr << file.string() << ": cannot read\n";
        return 1;
      }
      ++replayed;
    }
  }
  std::cout << "replayed " << replayed << " inputs\n";
  return 0;
}
