// A local HTTPS configuration host for trying the game's remote configuration: it makes a
// throw-away certificate authority and certificate, writes the authority's certificate to a
// file the game is told to trust, serves a folder, and prints the command that runs the game
// against it. Started by tools/config-host.sh.
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "dev_cert.h"

namespace {

// Signal handlers receive only the signal number, so the server is reached through this pointer.
// It stays null until the port is bound.
httplib::Server* g_server = nullptr;

// stop() makes listen_after_bind in main return, so the program ends through main with code 0.
void Stop(int) {
  if (g_server) g_server->stop();
}

int Usage() {
  std::fputs(
      "Usage: kestrel-config-host --root DIR --ca-out FILE [--port N] [--delay S] [--game BINARY]\n"
      "  --root DIR     folder with ads2018/*.xml and ads2018/pictures/ (the game asks for /ads2018/...)\n"
      "  --ca-out FILE  where the throw-away authority's certificate is written (give it to --ca-file)\n"
      "  --port N       port on 127.0.0.1 (default: any free one)\n"
      "  --delay S      wait S seconds before each answer (a slow host)\n"
      "  --game BINARY  the game binary named in the printed command\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, caOut, game = "build/release/src/kestrel";
  int port = 0;
  double delay = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it. At the end of the line it gives an empty
    // string: --root is then refused below, while atoi turns an empty --port into 0, any free
    // port.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--root")
      root = value();
    else if (a == "--ca-out")
      caOut = value();
    else if (a == "--port")
      port = std::atoi(value().c_str());
    else if (a == "--delay")
      delay = std::atof(value().c_str());
    else if (a == "--game")
      game = value();
    else
      return Usage();
  }
  if (root.empty() || caOut.empty() || port < 0 || port > 65535 || delay < 0) return Usage();

  std::string error;
  kestrel::devcert::Certificates certs = kestrel::devcert::Make("Kestrel config-host CA (throw-away)", error);
  if (!certs.cert) {
    std::fprintf(stderr, "config-host: %s\n", error.c_str());
    return 1;
  }
  {
    // Only the authority's certificate goes to disk; the server takes its own certificate and key
    // from memory. The inner block closes the file before the command that names it is printed.
    std::ofstream ca(caOut, std::ios::binary);
    ca << certs.caPem;
    if (!ca) {
      std::fprintf(stderr, "config-host: cannot write %s\n", caOut.c_str());
      return 1;
    }
  }
  httplib::SSLServer server(certs.cert.get(), certs.key.get());
  // The XML files name pictures on this host: ${HOST} becomes its address.
  std::string hostAddress;
  // hostAddress is captured by reference because the port, and so the address, is known only after
  // binding. The pattern allows letters, digits and underscores alone, so the name cannot contain
  // a slash or a dot.
  server.Get(R"(/ads2018/([A-Za-z0-9_]+)\.xml)", [&root, &hostAddress](const httplib::Request& req, httplib::Response& res) {
    std::ifstream in(root + "/ads2018/" + req.matches[1].str() + ".xml", std::ios::binary);
    if (!in) {
      res.status = 404;
      return;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 7 is the length of ${HOST}. Each search starts again from the beginning, and the loop ends
    // because the address put in does not contain the mark.
    for (size_t at; (at = text.find("${HOST}")) != std::string::npos;) text.replace(at, 7, hostAddress);
    res.set_content(text, "application/xml");
  });
  // Files are served before handlers: only the pictures folder is served as it stands.
  if (!server.is_valid() || !server.set_mount_point("/ads2018/pictures", root + "/ads2018/pictures")) {
    std::fprintf(stderr, "config-host: cannot serve %s\n", root.c_str());
    return 1;
  }
  if (delay > 0)
    server.set_pre_routing_handler([delay](const httplib::Request&, httplib::Response&) {
      // Runs ahead of both files and handlers, so pictures wait too; Unhandled lets the request go
      // on as usual.
      std::this_thread::sleep_for(std::chrono::duration<double>(delay));
      return httplib::Server::HandlerResponse::Unhandled;
    });
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::fprintf(stderr, "config-host: %s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
  });
  // Both ways of binding end in -1 on failure, so one check below covers them. Binding before
  // listening gives the real port number for the address and the printed command.
  if (port == 0)
    port = server.bind_to_any_port("127.0.0.1");
  else if (!server.bind_to_port("127.0.0.1", port))
    port = -1;
  if (port <= 0) {
    std::fprintf(stderr, "config-host: cannot listen on 127.0.0.1\n");
    return 1;
  }
  hostAddress = "https://127.0.0.1:" + std::to_string(port);
  g_server = &server;
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  std::printf("Serving %s at https://127.0.0.1:%d (trust file %s). Run the game against it with:\n\n", root.c_str(),
              port, caOut.c_str());
  std::printf("  %s --config-host https://127.0.0.1:%d --ca-file %s\n\n(Ctrl-C stops the host.)\n", game.c_str(), port,
              caOut.c_str());
  // Listening blocks, so text still buffered for a pipe or file would not show until the host
  // stops.
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
