// Runs a fuzz target's entry point once on each input it is given (files,
// and every file below folders, in name order), as libFuzzer would replay
// them, for builds without libFuzzer: `make test` replays every target's
// corpus and regression inputs this way. Options in libFuzzer's form are
// taken as it takes them where they change what an input is (-max_len=N
// cuts longer inputs); the others only tune a fuzzing run and are ignored.
// A crash or an abort fails the run, as it fails the fuzzer; so does an
// argument that names no input, so a corpus that went missing is noticed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> Inputs(const std::filesystem::path& named) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  if (std::filesystem::is_directory(named, error)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(named, error))
      if (entry.is_regular_file()) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
  } else if (std::filesystem::is_regular_file(named, error)) {
    found.push_back(named);
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t maxLength = 0;
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("-max_len=", 0) == 0) {
      maxLength = std::stoul(argument.substr(std::strlen("-max_len=")));
      continue;
    }
    if (argument.rfind('-', 0) == 0) continue;
    const std::vector<std::filesystem::path> inputs = Inputs(argument);
    if (inputs.empty()) {
      std::fprintf(stderr, "%s: no input in %s\n", argv[0], argument.c_str());
      return 1;
    }
    for (const std::filesystem::path& input : inputs) {
      std::ifstream file(input, std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      if (!file.eof() && file.fail()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], input.c_str());
        return 1;
      }
      if (maxLength > 0 && bytes.size() > maxLength) bytes.resize(maxLength);
      std::fprintf(stderr, "%s\n", input.c_str());
      // A copy of its own, so a read past the input's end is a read past a
      // block's end (as under the fuzzer).
      std::vector<uint8_t> data(bytes.begin(), bytes.end());
      LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
      ++replayed;
    }
  }
  std::fprintf(stderr, "%s: replayed %d inputs\n", argv[0], replayed);
  return replayed > 0 ? 0 : 1;
}
