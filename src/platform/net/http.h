#pragma once
// HTTP(S) GET of texts and pictures, and POST of JSON bodies, on libcurl's multi interface.
// Transfers run on a network thread (name look-ups, TLS handshakes and picture decoding
// included), so a request never holds up a frame; once a frame the main thread picks up the
// finished ones (the world's frame does it) and runs their completions as ordinary callbacks.
// A routine can wait for one: `co_await request;`.
//
// Whatever a host sends is outside input: TLS verification is always on (the system's trust
// store plus an optional extra file, Net::Settings::caFile), bodies are capped in size,
// pictures in their dimensions before decoding, and every transfer has an overall time limit.
// Nothing waits on a transfer at quit or at a scene change.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/routine.h"

namespace kestrel {

class Texture;

namespace Http {

struct Limits {
  size_t maxBytes = 4u << 20;     // body size cap
  long timeoutMs = 60000;         // overall time limit of a transfer
  long connectTimeoutMs = 15000;  // time limit for the connection
  int maxPictureSide = 4096;      // pictures: largest width or height accepted, in pixels
};
Limits TextLimits();     // 4 MiB
Limits PictureLimits();  // 16 MiB, 4096 px a side

class Request {
 public:
  const std::string& url() const { return url_; }
  bool done() const { return done_; }
  // Done, no transport error and a 2xx status.
  bool ok() const { return done_ && error_.empty(); }
  long status() const { return status_; }  // 0 when no answer came
  const std::string& body() const { return body_; }
  // Why it failed ("" when ok): transport errors, "HTTP 500", the caps, bad pictures.
  const std::string& error() const { return error_; }
  // Picture requests: the decoded picture when ok, else null.
  const std::shared_ptr<Texture>& picture() const { return picture_; }

 private:
  friend struct Engine;
  std::string url_;
  bool done_ = false;
  long status_ = 0;
  std::string body_;
  std::string error_;
  std::shared_ptr<Texture> picture_;
};
using RequestPtr = std::shared_ptr<Request>;
using Callback = std::function<void(const Request&)>;

// Starts a GET. `done` runs on the main thread when it completes, in a later poll (never
// inside this call). A URL that is not http(s) fails at once, still through `done`.
RequestPtr GetText(const std::string& url, Callback done = {}, Limits limits = TextLimits());
RequestPtr GetPicture(const std::string& url, Callback done = {}, Limits limits = PictureLimits());
// Starts a POST of a JSON body ("Content-Type: application/json"); the answer is text, under
// the same rules as GetText. A POST never follows a redirect, so its body goes only where it
// was sent.
RequestPtr PostJson(const std::string& url, std::string json, Callback done = {}, Limits limits = TextLimits());

// Runs the callbacks of the transfers that ended since the last poll; never blocks.
void Poll();
// Requests started and not yet done (pictures being decoded included).
size_t InFlight();
// Drops every transfer without waiting or calling back (tests, shutdown).
void CancelAll();

// Decodes a picture from memory, refusing anything wider or taller than `maxSide` before
// decoding it. Null with `error` set when refused or undecodable.
std::shared_ptr<Texture> DecodePicture(const std::string& bytes, int maxSide, std::string& error);

// Lets a routine wait for a request: `co_await request;` (found by argument lookup).
inline Wait MakeWait(const RequestPtr& r) {
  return {[r] { return !r || r->done(); }};
}

}  // namespace Http

}  // namespace kestrel
