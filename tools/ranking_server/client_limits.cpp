/*
 * Turns socket addresses and forwarded-header text into ClientAddress values, each with a log
 * text, its raw bytes and an AddressGroup key. TrustedProxies holds prefix networks, and
 * forwarded_client uses it to decide whether a peer's X-Forwarded-For is read at all and which hop
 * in it is the player. The group key drives two mutex-guarded tables: RateTable, a token bucket
 * per group kept in two generations, and ConnectionCounts, an open-connection tally per group.
 * Callers take or open a slot on the group before serving a request and close it afterwards.
 */
#include "client_limits.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

namespace q4srv {

namespace {
// The 12-byte prefix of an IPv4-mapped IPv6 address (::ffff:a.b.c.d); such an address is treated
// as its last four bytes.
const uint8_t V4_MAPPED[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

ClientAddress from_bytes(const uint8_t* bytes, bool v6) {
  ClientAddress c;
  if (v6 && std::memcmp(bytes, V4_MAPPED, 12) == 0) {
    bytes += 12;
    v6 = false;
  }
  c.v6 = v6;
  std::memcpy(c.raw, bytes, v6 ? 16 : 4);
  char text[INET6_ADDRSTRLEN] = "?";
  inet_ntop(v6 ? AF_INET6 : AF_INET, bytes, text, sizeof text);
  c.text = text;
  c.group.v6 = v6;
  uint64_t bits = 0;
  for (int i = 0; i < (v6 ? 8 : 4); ++i) bits = bits << 8 | bytes[i];
  c.group.bits = bits;
  return c;
}

// Strips spaces and tabs only; an all-blank string gives "".
std::string trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string_view::npos ? "" : std::string(s.substr(a, b - a + 1));
}
}  // namespace

std::optional<ClientAddress> client_from_sockaddr(const sockaddr* a) {
  if (!a) return std::nullopt;
  if (a->sa_family == AF_INET)
    return from_bytes(reinterpret_cast<const uint8_t*>(&reinterpret_cast<const sockaddr_in*>(a)->sin_addr), false);
  if (a->sa_family == AF_INET6)
    return from_bytes(reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr.s6_addr, true);
  return std::nullopt;
}

std::optional<ClientAddress> client_from_text(std::string_view text) {
  std::string t = trim(text);
  // "[2001:db8::1]" and "[2001:db8::1]:443" as some proxies write them; "1.2.3.4:5678" too.
  if (!t.empty() && t[0] == '[') {
    // "[::1]:443" keeps what lies between the brackets, and the port after them is dropped.
    size_t close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    t = t.substr(1, close - 1);
  } else if (std::count(t.begin(), t.end(), ':') == 1) {
    t = t.substr(0, t.find(':'));
  }
  uint8_t bytes[16];
  if (inet_pton(AF_INET, t.c_str(), bytes) == 1) return from_bytes(bytes, false);
  if (inet_pton(AF_INET6, t.c_str(), bytes) == 1) return from_bytes(bytes, true);
  return std::nullopt;
}

std::string group_text(const AddressGroup& g) {
  uint8_t bytes[16] = {};
  // Unpacks the key back into leading bytes; the rest stay zero, so an IPv6 group prints as its
  // prefix with "::" and then "/64".
  for (int i = 0; i < (g.v6 ? 8 : 4); ++i) bytes[i] = (uint8_t)(g.bits >> (8 * ((g.v6 ? 7 : 3) - i)));
  char text[INET6_ADDRSTRLEN] = "?";
  inet_ntop(g.v6 ? AF_INET6 : AF_INET, bytes, text, sizeof text);
  return g.v6 ? std::string(text) + "/64" : std::string(text);
}

bool TrustedProxies::add(std::string_view spec, std::string* why) {
  std::string s = trim(spec);
  int bits = -1;
  size_t slash = s.find('/');
  if (slash != std::string::npos) {
    std::string b = s.substr(slash + 1);
    s = s.substr(0, slash);
    // The prefix length must be 1 to 3 digits, which keeps std::stoi from throwing. Its range is
    // checked once the family is known.
    if (b.empty() || b.size() > 3 || b.find_first_not_of("0123456789") != std::string::npos) {
      if (why) *why = "not a network: " + std::string(spec);
      return false;
    }
    bits = std::stoi(b);
  }
  Net n{};
  if (inet_pton(AF_INET, s.c_str(), n.bytes) == 1) {
    n.v6 = false;
  } else if (inet_pton(AF_INET6, s.c_str(), n.bytes) == 1) {
    n.v6 = true;
  } else {
    if (why) *why = "not an address: " + std::string(spec);
    return false;
  }
  const int all = n.v6 ? 128 : 32;
  // With no "/n" the spec is a single host: /32 or /128.
  if (bits < 0) bits = all;
  if (bits > all) {
    if (why) *why = "not a network: " + std::string(spec);
    return false;
  }
  n.bits = bits;
  nets_.push_back(n);
  return true;
}

bool TrustedProxies::contains(const ClientAddress& a) const {
  for (const Net& n : nets_) {
    if (n.v6 != a.v6) continue;
    // Compares whole bytes, then the top `rest` bits of the next byte. For /20, 2 bytes are
    // compared whole and the third under mask 0xF0.
    int full = n.bits / 8, rest = n.bits % 8;
    if (std::memcmp(n.bytes, a.raw, (size_t)full) != 0) continue;
    if (rest && ((n.bytes[full] ^ a.raw[full]) & (0xFF << (8 - rest)) & 0xFF)) continue;
    return true;
  }
  return false;
}

ClientAddress forwarded_client(const ClientAddress& peer, const TrustedProxies& trusted,
                               const std::vector<std::string>& forwarded_for) {
  // A peer that is no trusted proxy cannot vouch for a header, so its own address is used.
  if (!trusted.contains(peer)) return peer;
  // Each proxy appends the address it saw: the rightmost one not ours is the player's.
  std::vector<std::string> hops;
  for (const std::string& value : forwarded_for)
    for (size_t start = 0; start <= value.size();) {
      size_t comma = value.find(',', start);
      if (comma == std::string::npos) comma = value.size();
      hops.push_back(value.substr(start, comma - start));
      start = comma + 1;
    }
  for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
    std::optional<ClientAddress> a = client_from_text(*it);
    if (!a) return peer;  // a list we cannot read names nobody we can believe
    if (!trusted.contains(*a)) return *a;
  }
  return peer;
}

void RateTable::set(int limit, double period_seconds) {
  std::lock_guard<std::mutex> g(lock_);
  limit_ = limit;
  period_ = period_seconds;
}

bool RateTable::take(const AddressGroup& group, Clock::time_point now) {
  Table dropped, dropped_too;
  bool allowed;
  {
    std::lock_guard<std::mutex> g(lock_);
    // A limit of zero or below switches limiting off, and nothing is tracked.
    if (limit_ <= 0) return true;
    const auto period = std::chrono::duration<double>(period_);
    if (!started_) {
      generation_start_ = now;
      started_ = true;
    }
    // Generations turn over only on calls, measured from the last turnover. A group absent from
    // both tables starts with a full bucket, which is correct after a period or more idle.
    if (now - generation_start_ >= period) {
      // Everything in the older generation has been idle for a whole period: full again.
      if (now - generation_start_ >= 2 * period) {
        // Two periods without a request: both generations are as stale.
        dropped.swap(current_);
        dropped_too.swap(previous_);
      } else {
        dropped.swap(previous_);
        previous_.swap(current_);
      }
      generation_start_ = now;
    }
    auto it = current_.find(group);
    if (it == current_.end()) {
      auto old = previous_.find(group);
      // A group found in the older generation carries its bucket over. Erasing it there keeps it
      // in one table only.
      Bucket b{(double)limit_, now};
      if (old != previous_.end()) {
        b = old->second;
        previous_.erase(old);
      }
      it = current_.emplace(group, b).first;
    }
    Bucket& b = it->second;
    const double elapsed = std::chrono::duration<double>(now - b.last).count();
    // Refills at limit/period tokens a second, capped at limit. For 10 per 60 s, 30 idle seconds
    // add 5 tokens. A clock going backwards adds nothing.
    b.tokens = std::min<double>(limit_, b.tokens + std::max(0.0, elapsed) * limit_ / period_);
    b.last = now;
    allowed = b.tokens >= 1.0;
    if (allowed) b.tokens -= 1.0;
  }
  // (A dropped generation is freed here, outside the lock.)
  return allowed;
}

size_t RateTable::tracked() {
  std::lock_guard<std::mutex> g(lock_);
  return current_.size() + previous_.size();
}

bool ConnectionCounts::open(const AddressGroup& group, int limit) {
  std::lock_guard<std::mutex> g(lock_);
  int& n = open_[group];
  if (limit > 0 && n >= limit) {
    if (n == 0) open_.erase(group);
    return false;
  }
  ++n;
  return true;
}

void ConnectionCounts::close(const AddressGroup& group) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = open_.find(group);
  // The entry is erased at zero, so a group with no open connections holds no memory. A close with
  // no matching open is ignored.
  if (it != open_.end() && --it->second <= 0) open_.erase(it);
}

int ConnectionCounts::count(const AddressGroup& group) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = open_.find(group);
  return it == open_.end() ? 0 : it->second;
}

size_t ConnectionCounts::tracked() {
  std::lock_guard<std::mutex> g(lock_);
  return open_.size();
}

}  // namespace q4srv
