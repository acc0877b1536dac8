// Runs every file of the folders given as arguments through a fuzz target's entry, so
// that each build's tests exercise the target's checks on its seed corpus (with the
// sanitizers in the sanitizer build). Exit status 0 when every input passed and there
// was at least one.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "fuzz_checks.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(argv[i], ec)) {
      if (!entry.is_regular_file()) continue;
      std::string data(static_cast<std::size_t>(entry.file_size()), '\0');
      std::ifstream(entry.path(), std::ios::binary)
          .read(data.data(), static_cast<std::streamsize>(data.size()));
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
      ++replayed;
    }
    if (ec) std::cerr << argv[i] << ": " << ec.message() << '\n';
  }
  std::cout << replayed << " inputs replayed\n";
  return replayed > 0 ? 0 : 1;
}
