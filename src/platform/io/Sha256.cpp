/*
 * Computes SHA-256 through libcrypto's EVP interface and writes it as text, and checks whether a
 * given text has the shape of such a digest.
 */
#include "platform/io/Sha256.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace tw::sha256 {

std::string Hex(const uint8_t* data, size_t size) {
    // The smart pointer frees the context on the throwing path as well.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty buffer may come with a null pointer; the digest API wants a valid one either way.
    static const uint8_t none = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), size ? data : &none, size) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        throw std::runtime_error("SHA-256 is not available from libcrypto");
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half comes first: byte 0xa5 gives index 10, "a", then index 5, "5".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// Accepts capitals, though Hex produces only lowercase, so a plain text comparison with its result
// needs the same case.
bool IsHexDigest(std::string_view digest) {
    if (digest.size() != 64) return false;
    for (char c : digest)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

} // namespace tw::sha256
