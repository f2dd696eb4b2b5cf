// What one run of the builder reads and writes, for the build system's dependency file.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "image.h"

namespace q4::assets {

struct BuildContext {
  std::string source_dir;  // the repository's assets/
  std::string output_dir;  // the game folder
  std::set<std::string> inputs;
  std::set<std::string> outputs;
  std::vector<std::string> errors;

  void read(const std::string& path) { inputs.insert(path); }
  void fail(const std::string& message) { errors.push_back(message); }
  // Output paths are given relative to the game folder, with forward slashes.
  bool write(const std::string& relative, const std::vector<uint8_t>& bytes);
};

}  // namespace q4::assets
