// The network, for the game's network ranking: one HTTP GET at a time.
#pragma once
#include <string>

namespace q4 {

// One HTTP GET that bypasses every cache and proxy (a direct connection), with the given user
// agent; http and https only, at most 3 redirects. HTTP_ANSWERED once the server's status line
// came back, whatever it said: the body, when asked for (body not null), is then whole up to
// max_body bytes, the rest ignored. A time-out before the status line, or one that cuts off a
// body asked for, is HTTP_NO_ANSWER. The headless back end has no network: HTTP_NO_SESSION.
enum : int { HTTP_NO_SESSION = -1, HTTP_NO_ANSWER = 0, HTTP_ANSWERED = 1 };
int HttpGet(const char* url, const char* agent, long connect_ms, long total_ms, std::string* body,
            int max_body);

}  // namespace q4
