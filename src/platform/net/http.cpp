#include "platform/net/http.h"

#include <curl/curl.h>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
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

struct Decoded {
  std::shared_ptr<Texture> picture;
  std::string error;
};

struct Transfer {
  RequestPtr request;
  Callback done;
  Limits limits;
  bool picture = false;
  bool tooBig = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string postBody;  // what a POST sends; curl reads it in place until the transfer ends
  curl_slist* headers = nullptr;
  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (headers) curl_slist_free_all(headers);
  }
};

struct Decoding {
  RequestPtr request;
  Callback done;
  std::future<Decoded> result;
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

struct Engine {
  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string& body = t->request->body_;
    if (body.size() + n > t->limits.maxBytes) {
      t->tooBig = true;
      return 0;  // aborts the transfer
    }
    body.append(data, n);
    return n;
  }

  CURLM* multi = nullptr;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
  std::vector<Decoding> decoding;
  std::vector<Finished> finished;  // completed outside a poll; called back in the next one

  Engine() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
  }
  ~Engine() { Clear(); }

  void Clear() {
    for (auto& [easy, t] : transfers) {
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
    transfers.clear();
    decoding.clear();  // futures of std::async wait for their decode, which is bounded by the caps
    finished.clear();
  }

  static void Fail(Request& r, std::string why) {
    r.done_ = true;
    r.error_ = std::move(why);
    r.body_.clear();
  }

  RequestPtr Start(const std::string& url, Callback done, Limits limits, bool picture,
                   const std::string* postJson = nullptr) {
    EnsurePoller();
    auto request = std::make_shared<Request>();
    request->url_ = url;
    const bool https = url.rfind("https://", 0) == 0;
    if (!https && url.rfind("http://", 0) != 0) {
      Fail(*request, "not an http or https address");
      finished.push_back({request, std::move(done)});
      return request;
    }
    CURL* easy = curl_easy_init();
    if (!easy || !multi) {
      Fail(*request, "the network library could not start a transfer");
      finished.push_back({request, std::move(done)});
      if (easy) curl_easy_cleanup(easy);
      return request;
    }
    auto t = std::make_unique<Transfer>();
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
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
      curl_easy_cleanup(easy);
      Fail(*request, "the network library refused the transfer");
      finished.push_back({request, std::move(t->done)});
      return request;
    }
    transfers.emplace(easy, std::move(t));
    return request;
  }

  void Complete(CURL* easy, CURLcode code) {
    auto it = transfers.find(easy);
    if (it == transfers.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers.erase(it);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    Request& r = *t->request;
    r.status_ = status;
    if (t->tooBig || code == CURLE_FILESIZE_EXCEEDED) {
      Fail(r, "the answer is larger than " + std::to_string(t->limits.maxBytes) + " bytes");
    } else if (code != CURLE_OK) {
      Fail(r, std::string(curl_easy_strerror(code)) + (t->errorBuffer[0] ? std::string(": ") + t->errorBuffer : ""));
    } else if (status < 200 || status >= 300) {
      Fail(r, "HTTP " + std::to_string(status));
    } else if (t->picture) {
      // Decoding can take a while for a large picture: off the main thread.
      const int maxSide = t->limits.maxPictureSide;
      auto bytes = std::make_shared<std::string>(std::move(r.body_));
      r.body_.clear();
      decoding.push_back({t->request, std::move(t->done), std::async(std::launch::async, [bytes, maxSide] {
                            Decoded d;
                            d.picture = DecodePicture(*bytes, maxSide, d.error);
                            return d;
                          })});
      return;
    } else {
      r.done_ = true;
    }
    finished.push_back({t->request, std::move(t->done)});
  }

  void Poll() {
    if (!transfers.empty()) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left))
        if (m->msg == CURLMSG_DONE) Complete(m->easy_handle, m->data.result);
    }
    for (auto it = decoding.begin(); it != decoding.end();) {
      if (it->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        ++it;
        continue;
      }
      Decoded d = it->result.get();
      Request& r = *it->request;
      if (d.picture) {
        r.picture_ = std::move(d.picture);
        r.done_ = true;
      } else {
        Fail(r, d.error);
      }
      finished.push_back({it->request, std::move(it->done)});
      it = decoding.erase(it);
    }
    // Callbacks may start new requests: run a snapshot.
    std::vector<Finished> now;
    now.swap(finished);
    for (Finished& f : now) {
      if (!f.done) continue;
      try {
        f.done(*f.request);
      } catch (const std::exception& e) {
        LogError("Network: the callback for ", f.request->url(), " failed: ", e.what());
      }
    }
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

size_t InFlight() {
  Engine& e = E();
  return e.transfers.size() + e.decoding.size() + e.finished.size();
}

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
