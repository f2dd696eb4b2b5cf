/*
 * Converts text between Shift-JIS (as CP932) and UTF-8 through iconv, and caches converted
 * literals so callers get stable C strings.
 */
#include "platform/sjis.h"

#include <iconv.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace q4 {
namespace {

// When iconv cannot open the pair, the input comes back unchanged; the output buffer is four times
// the input plus 16 bytes, and running out of room (E2BIG) stops with what was converted so far.
std::string convert(const std::string& in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) return in;
  std::string out;
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  while (src_left > 0) {
    if (iconv(cd, &src, &src_left, &dst, &dst_left) == (size_t)-1) {
      if (errno == E2BIG) break;
      // A byte the table does not know is shown as '?' rather than ending the text.
      ++src;
      --src_left;
      if (dst_left > 0) {
        *dst++ = '?';
        --dst_left;
      }
    }
  }
  // Flushes any pending shift state, then trims the unused tail.
  iconv(cd, nullptr, nullptr, &dst, &dst_left);
  iconv_close(cd);
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

std::string sjis_to_utf8(const std::string& sjis) { return convert(sjis, "UTF-8", "CP932"); }
std::string utf8_to_sjis(const std::string& utf8) { return convert(utf8, "CP932", "UTF-8"); }

const char* sjis_literal(const char* utf8) {
  static std::mutex lock;
  static std::unordered_map<const char*, std::unique_ptr<std::string>> cache;
  std::lock_guard<std::mutex> guard(lock);
  // Keyed by pointer address, not content; unique_ptr keeps each string's address fixed across
  // rehashes, so returned pointers stay valid.
  auto& slot = cache[utf8];
  if (!slot) slot = std::make_unique<std::string>(utf8_to_sjis(utf8));
  return slot->c_str();
}

}  // namespace q4
