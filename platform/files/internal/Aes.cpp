// AES-256-CBC through OpenSSL's EVP interface.
#include "platform/files/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace pasture::crypto {
namespace {

struct ContextFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// Returns false in every case, so that a caller can report and leave in one statement.
bool Fail(std::string* error, std::string what) {
  if (error != nullptr) {
    // OpenSSL queues its own reasons; keep the first, drop the rest so that
    // they do not show up under a later, unrelated call.
    const unsigned long code = ERR_get_error();
    if (code != 0) {
      char buffer[256];
      ERR_error_string_n(code, buffer, sizeof buffer);
      what += " (";
      what += buffer;
      what += ")";
    }
    *error = std::move(what);
  }
  // Also runs when no message was wanted, so a failed call leaves the queue empty either way.
  ERR_clear_error();
  return false;
}

// Must pass before Run hands the key and vector to OpenSSL, which takes bare pointers and reads 32
// and 16 bytes from them without being told their lengths.
bool CheckSetUp(const AesCipher& c, std::string* error) {
  if (c.keySize != 256 || c.blockSize != 128) return Fail(error, "only AES with 256-bit keys and 128-bit blocks");
  if (c.key.size() != 32) return Fail(error, "the key must be 32 bytes, got " + std::to_string(c.key.size()));
  if (c.iv.size() != 16) {
    return Fail(error, "the initialisation vector must be 16 bytes, got " + std::to_string(c.iv.size()));
  }
  return true;
}

// `out` is assigned only after the last step succeeds, so a failed call leaves the caller's bytes
// as they were.
bool Run(const AesCipher& c, std::span<const std::uint8_t> in, Bytes& out, std::string* error, bool encrypt) {
  if (!CheckSetUp(c, error)) return false;
  Context ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return Fail(error, "no memory for a cipher");
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, c.key.data(), c.iv.data(), encrypt ? 1 : 0) != 1) {
    return Fail(error, "cipher set-up failed");
  }
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);  // PKCS#7
  if (!encrypt && in.size() % 16 != 0) {
    return Fail(error, "length " + std::to_string(in.size()) + " is not a whole number of 16-byte blocks");
  }
  // Padding adds 1 to 16 bytes: 5 bytes become 16, and 16 become 32, so one spare block is enough.
  Bytes result(in.size() + 16);
  int written = 0;
  // Empty input skips the update. Enciphering it still gives one block of padding; deciphering it
  // fails in the final step, which has no block to take padding from.
  if (!in.empty()) {
    if (EVP_CipherUpdate(ctx.get(), result.data(), &written, in.data(), static_cast<int>(in.size())) != 1) {
      return Fail(error, encrypt ? "enciphering failed" : "deciphering failed");
    }
  }
  int last = 0;
  if (EVP_CipherFinal_ex(ctx.get(), result.data() + written, &last) != 1) {
    return Fail(error, encrypt ? "enciphering failed" : "the padding does not check out (wrong key or damaged data)");
  }
  // Deciphering sheds the padding: 32 bytes in leave 16 to 31 out.
  result.resize(static_cast<std::size_t>(written + last));
  out = std::move(result);
  return true;
}

}  // namespace

bool Encrypt(const AesCipher& cipher, std::span<const std::uint8_t> plain, Bytes& out, std::string* error) {
  return Run(cipher, plain, out, error, true);
}

bool Decrypt(const AesCipher& cipher, std::span<const std::uint8_t> enciphered, Bytes& out, std::string* error) {
  return Run(cipher, enciphered, out, error, false);
}

}  // namespace pasture::crypto
