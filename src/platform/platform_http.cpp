// The network: HTTP GET on libcurl, for the game's network ranking. Not in the headless back
// end, whose programs never reach a network through the game.
#include <curl/curl.h>

#include <mutex>
#include <string>

#include "platform/http.h"

namespace q4 {
namespace {

// What a request gathers: the body up to its limit, or nothing when it is not wanted.
struct Receive {
  std::string* body = nullptr;
  size_t max = 0;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<Receive*>(user);
  size_t n = size * count;
  if (!r->body) return 0;  // the answer is not read: stop here
  size_t room = r->max - r->body->size();
  r->body->append(data, n < room ? n : room);
  // Once the buffer is full the rest is not wanted; ending the transfer is not a failure.
  return r->body->size() >= r->max ? 0 : n;
}

}  // namespace

int HttpGet(const char* url, const char* agent, long connect_ms, long total_ms, std::string* body,
            int max_body) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) return HTTP_NO_SESSION;
  Receive receive{body, (size_t)(max_body > 0 ? max_body : 0)};
  if (body) body->clear();
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Cache-Control: no-cache");
  headers = curl_slist_append(headers, "Pragma: no-cache");

  curl_easy_setopt(curl, CURLOPT_URL, url);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");  // a direct connection, as the game always made
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, total_ms);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &receive);

  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  // A write "error" is our own stop after the status line or a full buffer.
  bool answered = status > 0 && (rc == CURLE_OK || rc == CURLE_WRITE_ERROR);
  // A body cut off by the time-out is not a whole answer: the request fails as a whole.
  if (body && rc != CURLE_OK && rc != CURLE_WRITE_ERROR) answered = false;
  return answered ? HTTP_ANSWERED : HTTP_NO_ANSWER;
}

}  // namespace q4
