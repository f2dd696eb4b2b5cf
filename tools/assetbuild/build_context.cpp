/*
 * Records each output path, even when its write fails, and reports failed writes through the
 * context's error list.
 */
#include "build_context.h"

namespace q4::assets {

bool BuildContext::write(const std::string& relative, const std::vector<uint8_t>& bytes) {
  std::string path = output_dir + "/" + relative;
  outputs.insert(path);
  if (!write_file_if_changed(path, bytes)) {
    fail(path + ": cannot write");
    return false;
  }
  return true;
}

}  // namespace q4::assets
