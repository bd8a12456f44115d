/*
 * Makes a short-lived certificate authority and a localhost certificate signed by it, in memory,
 * with OpenSSL. Make creates two keys, then the authority, then the certificate that needs the
 * authority's name and key, and adds PEM text of both certificates and the second key. A failure
 * in a key or certificate comes up as a null pointer, which Make turns into an error text.
 */
#include "dev_cert.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace kestrel::devcert {

namespace {

std::shared_ptr<EVP_PKEY> NewKey() { return {EVP_EC_gen("P-256"), EVP_PKEY_free}; }

// The context gives OpenSSL the certificate and its issuer, from which values such as "hash" are
// worked out. X509_add_ext stores a copy, so ext is freed here whether or not it was added.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// A null issuer makes a self-signed authority: its own name becomes the issuer and its own key
// signs.
std::shared_ptr<X509> NewCert(EVP_PKEY* key, const std::string& subject, X509* issuer, EVP_PKEY* issuerKey, long serial) {
  std::shared_ptr<X509> cert(X509_new(), X509_free);
  if (!cert) return nullptr;
  X509* c = cert.get();
  // Versions count from 0, so 2 means v3, the version that allows extensions.
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
  X509_gmtime_adj(X509_getm_notBefore(c), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c), 7L * 24 * 3600);
  // Must come before the extensions: the authority's subject key identifier is a hash of this key.
  X509_set_pubkey(c, key);
  X509_NAME* name = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(subject.c_str()), -1, -1, 0);
  X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : c;
  const bool isCa = issuer == nullptr;
  bool ok = isCa ? AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE") &&
                       AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                       AddExtension(c, signer, NID_subject_key_identifier, "hash")
                 : AddExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE") &&
                       AddExtension(c, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
                       AddExtension(c, signer, NID_ext_key_usage, "serverAuth") &&
                       AddExtension(c, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  // Signing comes last because the signature covers the fields and extensions set above.
  if (!ok || X509_sign(c, issuerKey ? issuerKey : key, EVP_sha256()) == 0) return nullptr;
  return cert;
}

template <class F>
std::string Pem(F write) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  if (!bio || !write(bio.get())) return "";
  char* data = nullptr;
  // data points into the BIO's own memory, so the text is copied out before the BIO is freed.
  long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(n));
}

}  // namespace

// On failure `error` is set and the result comes back unfilled, so callers can test its cert
// pointer. The authority's key is not part of the result and is freed on return, so nothing more
// can be signed with it.
Certificates Make(const std::string& authorityName, std::string& error) {
  Certificates out;
  auto caKey = NewKey();
  auto key = NewKey();
  if (!caKey || !key) {
    error = "cannot make keys";
    return out;
  }
  auto ca = NewCert(caKey.get(), authorityName, nullptr, nullptr, 1);
  auto cert = ca ? NewCert(key.get(), "localhost", ca.get(), caKey.get(), 2) : nullptr;
  if (!ca || !cert) {
    error = "cannot make certificates";
    return out;
  }
  out.caPem = Pem([&](BIO* b) { return PEM_write_bio_X509(b, ca.get()) == 1; });
  out.certPem = Pem([&](BIO* b) { return PEM_write_bio_X509(b, cert.get()) == 1; });
  out.keyPem = Pem([&](BIO* b) {
    return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  });
  out.cert = cert;
  out.key = key;
  return out;
}

}  // namespace kestrel::devcert
