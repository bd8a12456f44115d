#pragma once
// Throw-away TLS certificates for local hosts (tests and tools/config-host.sh): a certificate
// authority made on the spot and a server certificate it signs for 127.0.0.1 and localhost.
// Nothing is written to disk unless the caller does it; nothing is meant to be kept.
#include <memory>
#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace kestrel::devcert {

struct Certificates {
  std::string caPem;    // the authority's certificate: the trust file a client is given
  std::string certPem;  // the server's certificate
  std::string keyPem;   // the server's private key
  std::shared_ptr<X509> cert;
  std::shared_ptr<EVP_PKEY> key;
};

// Empty PEM texts and null pointers when OpenSSL fails (with `error` set).
Certificates Make(const std::string& authorityName, std::string& error);

}  // namespace kestrel::devcert
