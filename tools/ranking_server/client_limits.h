// Who a request comes from and how much it may do: client addresses grouped as one player
// (an IPv6 /64 is one household's network), the proxies whose X-Forwarded-For is believed,
// request buckets that forget idle clients at constant cost, and open connections per client.
#pragma once
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace q4srv {

using Clock = std::chrono::steady_clock;

// An IPv4 address, or the /64 network of an IPv6 address (IPv4-mapped IPv6 is IPv4).
struct AddressGroup {
  uint64_t bits = 0;
  bool v6 = false;
  bool operator==(const AddressGroup& o) const { return bits == o.bits && v6 == o.v6; }
};
struct AddressGroupHash {
  size_t operator()(const AddressGroup& g) const {
    uint64_t x = g.bits ^ (g.v6 ? 0x9e3779b97f4a7c15ULL : 0);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return (size_t)x;
  }
};

// A client as the server sees it: the text for the log and the group its limits follow.
struct ClientAddress {
  std::string text;  // "203.0.113.7", "2001:db8::1"
  AddressGroup group;
  uint8_t raw[16] = {};  // network order; IPv4 in the first 4 bytes
  bool v6 = false;
};

std::optional<ClientAddress> client_from_sockaddr(const sockaddr* a);
std::optional<ClientAddress> client_from_text(std::string_view text);
// "203.0.113.7" or "2001:db8:1:2::/64" (the form kept with each claim in the database).
std::string group_text(const AddressGroup& g);

// Addresses or networks ("127.0.0.1", "10.0.0.0/8", "::1", "fd00::/8") whose requests carry
// the player's address in X-Forwarded-For.
class TrustedProxies {
 public:
  // False with the reason for text that is no address or network.
  bool add(std::string_view spec, std::string* why);
  bool contains(const ClientAddress& a) const;
  bool empty() const { return nets_.empty(); }

 private:
  struct Net {
    uint8_t bytes[16];
    bool v6;
    int bits;
  };
  std::vector<Net> nets_;
};

// The player behind a request from `peer`: the peer itself unless it is a trusted proxy; then
// the rightmost address of the X-Forwarded-For values (in order of arrival) that is not a
// trusted proxy. A list that names no usable address leaves the peer.
ClientAddress forwarded_client(const ClientAddress& peer, const TrustedProxies& trusted,
                               const std::vector<std::string>& forwarded_for);

// `limit` tokens per client group, refilled over `period`. A bucket idle for a whole period
// is full again and needs no memory: the table keeps two generations, the groups seen in this
// period and in the last, and drops the older one as a whole when a period ends. Every call
// costs a hash look-up or two however many clients there are.
class RateTable {
 public:
  RateTable(int limit, double period_seconds) : limit_(limit), period_(period_seconds) {}
  void set(int limit, double period_seconds);
  bool take(const AddressGroup& g, Clock::time_point now = Clock::now());
  size_t tracked();

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  using Table = std::unordered_map<AddressGroup, Bucket, AddressGroupHash>;
  std::mutex lock_;
  int limit_;
  double period_;
  Table current_, previous_;
  Clock::time_point generation_start_{};
  bool started_ = false;
};

// Open connections per client group; a group at zero is forgotten.
class ConnectionCounts {
 public:
  // False when the group already holds `limit` connections (then nothing is counted).
  bool open(const AddressGroup& g, int limit);
  void close(const AddressGroup& g);
  int count(const AddressGroup& g);
  size_t tracked();

 private:
  std::mutex lock_;
  std::unordered_map<AddressGroup, int, AddressGroupHash> open_;
};

}  // namespace q4srv
