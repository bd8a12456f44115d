#include "platform/net/http.h"

#include <curl/curl.h>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/net_settings.h"
#include "platform/render/texture.h"

namespace kestrel::Http {

Limits TextLimits() {
  Limits l;
  l.timeoutMs = Net::settings().timeoutMs;
  l.connectTimeoutMs = std::min(l.connectTimeoutMs, l.timeoutMs);
  return l;
}

Limits PictureLimits() {
  Limits l = TextLimits();
  l.maxBytes = 16u << 20;
  return l;
}

namespace internal {

// One transfer. The worker thread owns it from the moment it is queued until it is handed
// back as finished; the main thread then owns it again. The request object itself is touched
// only on the main thread.
struct Transfer {
  RequestPtr request;
  Callback done;
  Limits limits;
  uint64_t generation = 0;  // transfers of an older generation were cancelled: dropped unseen
  bool picture = false;
  bool tooBig = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string postBody;  // what a POST sends; curl reads it in place until the transfer ends
  curl_slist* headers = nullptr;
  CURL* easy = nullptr;
  // Filled by the worker:
  std::string body;
  long status = 0;
  std::string error;  // "" when the transfer succeeded
  std::shared_ptr<Texture> decoded;
  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

struct Finished {
  RequestPtr request;
  Callback done;
};

// Polls the transfers at the start of each frame of the world it was added to.
class HttpPoller : public EngineSystem {
 public:
  void BeginFrame() override { Poll(); }
};

void EnsurePoller() {
  World* w = World::current();
  if (w && !w->GetSystem<HttpPoller>()) w->AddSystem(std::make_unique<HttpPoller>());
}

// The system's trust store plus the extra trust file, as one PEM text; empty when there is no
// extra file (curl then uses the system's store as it is).
const std::string& TrustBundle() {
  static std::string bundle;
  static std::string forFile;
  const std::string& extra = Net::settings().caFile;
  if (extra == forFile) return bundle;
  forFile = extra;
  bundle.clear();
  if (extra.empty()) return bundle;
  std::ifstream extraIn(extra, std::ios::binary);
  if (!extraIn) {
    LogError("Network: cannot read the trust file ", extra, "; only the system's trust store is used");
    return bundle;
  }
  std::stringstream ss;
  if (const curl_version_info_data* v = curl_version_info(CURLVERSION_NOW); v && v->cainfo) {
    std::ifstream systemIn(v->cainfo, std::ios::binary);
    ss << systemIn.rdbuf() << "\n";
  }
  ss << extraIn.rdbuf();
  bundle = ss.str();
  return bundle;
}

}  // namespace internal

using namespace internal;

// libcurl's multi handle lives on a thread of its own: name resolution, TLS handshakes and
// picture decoding never run inside a frame. The main thread only queues transfers and, once
// a frame, picks up the finished ones and runs their callbacks.
struct Engine {
  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->limits.maxBytes) {
      t->tooBig = true;
      return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
  }

  CURLM* multi = nullptr;
  std::thread worker;
  std::mutex mutex;  // guards the three queues, `generation` and `stopping`
  std::vector<std::unique_ptr<Transfer>> queued;    // main → worker
  std::vector<std::unique_ptr<Transfer>> finished;  // worker → main
  std::vector<Finished> failedAtStart;              // never reached the worker; main only
  uint64_t generation = 0;
  bool stopping = false;
  size_t inFlight = 0;  // main only: started and not yet called back

  Engine() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
    if (multi) worker = std::thread([this] { Work(); });
  }
  ~Engine() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      ++generation;
    }
    if (worker.joinable()) {
      curl_multi_wakeup(multi);
      worker.join();
    }
    if (multi) curl_multi_cleanup(multi);
  }

  // Drops every transfer: their callbacks never run. Nothing here waits for the network; the
  // worker lets go of the handles at its next turn.
  void Clear() {
    {
      std::lock_guard lock(mutex);
      ++generation;
      queued.clear();
      finished.clear();
    }
    failedAtStart.clear();
    inFlight = 0;
    if (multi) curl_multi_wakeup(multi);
  }

  static void Fail(Request& r, std::string why) {
    r.done_ = true;
    r.error_ = std::move(why);
    r.body_.clear();
  }

  RequestPtr FailAtStart(RequestPtr request, Callback done, std::string why) {
    Fail(*request, std::move(why));
    failedAtStart.push_back({request, std::move(done)});
    ++inFlight;
    return request;
  }

  RequestPtr Start(const std::string& url, Callback done, Limits limits, bool picture,
                   const std::string* postJson = nullptr) {
    EnsurePoller();
    auto request = std::make_shared<Request>();
    request->url_ = url;
    const bool https = url.rfind("https://", 0) == 0;
    if (!https && url.rfind("http://", 0) != 0) return FailAtStart(request, std::move(done), "not an http or https address");
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy || !multi) return FailAtStart(request, std::move(done), "the network library could not start a transfer");
    CURL* easy = t->easy;
    t->request = request;
    t->done = std::move(done);
    t->limits = limits;
    t->picture = picture;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leaves TLS once it is in use.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, postJson ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string& bundle = TrustBundle(); !bundle.empty()) {
      curl_blob blob{const_cast<char*>(bundle.data()), bundle.size(), CURL_BLOB_COPY};
      curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Kestrel/1");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    if (postJson) {
      t->postBody = *postJson;
      t->headers = curl_slist_append(t->headers, "Content-Type: application/json; charset=utf-8");
      t->headers = curl_slist_append(t->headers, "Accept: application/json");
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->postBody.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
    }
    {
      std::lock_guard lock(mutex);
      t->generation = generation;
      queued.push_back(std::move(t));
    }
    ++inFlight;
    curl_multi_wakeup(multi);
    return request;
  }

  // The worker's verdict on a transfer curl has ended (worker thread).
  static void Judge(Transfer& t, CURLcode code) {
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.status);
    if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
      t.error = "the answer is larger than " + std::to_string(t.limits.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
      t.error = std::string(curl_easy_strerror(code)) + (t.errorBuffer[0] ? std::string(": ") + t.errorBuffer : "");
    } else if (t.status < 200 || t.status >= 300) {
      t.error = "HTTP " + std::to_string(t.status);
    } else if (t.picture) {
      t.decoded = DecodePicture(t.body, t.limits.maxPictureSide, t.error);
      t.body.clear();
    }
    if (!t.error.empty()) t.body.clear();
  }

  void Work() {
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    uint64_t seen = 0;
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (generation != seen) {  // cancelled: let go of every handle
          seen = generation;
          for (auto& [easy, t] : active) curl_multi_remove_handle(multi, easy);
          active.clear();
        }
        if (stopping) break;
        for (auto& t : queued) {
          if (t->generation != seen) continue;
          if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
            t->error = "the network library refused the transfer";
            finished.push_back(std::move(t));
            continue;
          }
          active.emplace(t->easy, std::move(t));
        }
        queued.clear();
      }
      int running = 0;
      if (!active.empty()) curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        auto it = active.find(m->easy_handle);
        if (it == active.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, t->easy);
        Judge(*t, m->data.result);
        std::lock_guard lock(mutex);
        if (t->generation == generation) finished.push_back(std::move(t));
      }
      curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 50, nullptr);
    }
    for (auto& [easy, t] : active) curl_multi_remove_handle(multi, easy);
  }

  void Poll() {
    std::vector<std::unique_ptr<Transfer>> done;
    {
      std::lock_guard lock(mutex);
      done.swap(finished);
    }
    // Callbacks may start new requests or cancel everything: run a snapshot.
    std::vector<Finished> now;
    now.swap(failedAtStart);
    for (auto& t : done) {
      Request& r = *t->request;
      r.status_ = t->status;
      if (!t->error.empty()) {
        Fail(r, t->error);
      } else {
        r.body_ = std::move(t->body);
        r.picture_ = std::move(t->decoded);
        r.done_ = true;
      }
      now.push_back({t->request, std::move(t->done)});
    }
    const uint64_t gen = Generation();
    for (Finished& f : now) {
      if (Generation() != gen) break;  // a callback cancelled everything: the rest are dropped
      if (inFlight > 0) --inFlight;
      if (!f.done) continue;
      try {
        f.done(*f.request);
      } catch (const std::exception& e) {
        LogError("Network: the callback for ", f.request->url(), " failed: ", e.what());
      }
    }
  }

  uint64_t Generation() {
    std::lock_guard lock(mutex);
    return generation;
  }
};

namespace {
Engine& E() {
  static Engine e;
  return e;
}
}  // namespace

RequestPtr GetText(const std::string& url, Callback done, Limits limits) {
  return E().Start(url, std::move(done), limits, false);
}

RequestPtr GetPicture(const std::string& url, Callback done, Limits limits) {
  return E().Start(url, std::move(done), limits, true);
}

RequestPtr PostJson(const std::string& url, std::string json, Callback done, Limits limits) {
  return E().Start(url, std::move(done), limits, false, &json);
}

void Poll() { E().Poll(); }

size_t InFlight() { return E().inFlight; }

void CancelAll() { E().Clear(); }

std::shared_ptr<Texture> DecodePicture(const std::string& bytes, int maxSide, std::string& error) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = "not a picture (empty answer)";
    return nullptr;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &n)) {
    error = std::string("not a picture (") + stbi_failure_reason() + ")";
    return nullptr;
  }
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " is larger than " + std::to_string(maxSide) +
            " pixels a side";
    return nullptr;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &n, 4);
  if (!pixels) {
    error = std::string("picture cannot be decoded (") + stbi_failure_reason() + ")";
    return nullptr;
  }
  std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  auto t = Texture::FromPixels(w, h, std::move(rgba));
  if (!t) error = "picture cannot be decoded";
  return t;
}

}  // namespace kestrel::Http
