#pragma once
// A local HTTPS host inside the test process: a throw-away authority made for the test (its
// certificate written to a trust file the game is pointed at), answers set per path (status,
// body, delay), and a count of the requests each path received.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "dev_cert.h"

namespace kestrel::testing {

class HttpsHost {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    double delaySeconds = 0;
    std::string type = "application/xml";
  };

  // `trusted` false: the host's certificate comes from an authority the trust file does not hold.
  HttpsHost(const std::string& trustFile, bool trusted = true) {
    std::string error;
    devcert::Certificates certs = devcert::Make("Kestrel test CA", error);
    devcert::Certificates other = trusted ? certs : devcert::Make("Some other CA", error);
    std::ofstream(trustFile, std::ios::binary) << certs.caPem;
    certs_ = trusted ? certs : other;
    server_ = std::make_unique<httplib::SSLServer>(certs_.cert.get(), certs_.key.get());
    // One request per connection: stopping the host never waits on an idle kept-alive one.
    server_->set_keep_alive_max_count(1);
    server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      Answer a;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++counts_[req.path];
        auto it = answers_.find(req.path);
        if (it == answers_.end()) {
          res.status = 404;
          return;
        }
        a = it->second;
      }
      // A slow host, which still lets the test end promptly.
      const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(a.delaySeconds);
      while (!stopping_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.status = a.status;
      res.set_content(a.body, a.type);
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~HttpsHost() {
    stopping_ = true;
    server_->stop();
    if (thread_.joinable()) thread_.join();
  }
  HttpsHost(const HttpsHost&) = delete;
  HttpsHost& operator=(const HttpsHost&) = delete;

  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }
  void Set(const std::string& path, Answer a) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(a);
  }
  int count(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_[path];
  }

 private:
  devcert::Certificates certs_;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, int> counts_;
  int port_ = 0;
};

// A small PNG of w x h pixels, one colour.
std::string TestPng(int w, int h);

}  // namespace kestrel::testing
