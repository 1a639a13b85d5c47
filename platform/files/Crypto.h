// The save file's cipher: AES with a 256-bit key in cipher-block chaining mode
// with PKCS#7 padding. The one header through which the game reaches the
// crypto library; OpenSSL stays in platform/crypto/.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pasture::crypto {

using Bytes = std::vector<std::uint8_t>;

/// One cipher's set-up, made per call and dropped after it.
struct AesCipher {
  enum class Mode { CBC };
  enum class Padding { PKCS7 };

  /// Bits; 256 is the only key size supported.
  int keySize = 256;
  /// Bits; AES blocks are always 128.
  int blockSize = 128;
  Mode mode = Mode::CBC;
  Padding padding = Padding::PKCS7;
  /// keySize / 8 bytes.
  Bytes key;
  /// Initialisation vector, blockSize / 8 bytes.
  Bytes iv;
};

/// Enciphers `plain` (any length; the padding fills the last block). On
/// failure (a set-up of the wrong sizes) returns false with the reason.
[[nodiscard]] bool Encrypt(const AesCipher& cipher, std::span<const std::uint8_t> plain, Bytes& out,
                           std::string* error);

/// Deciphers `enciphered` and strips the padding. Fails, with the reason, for
/// a length that is not a whole number of blocks and for a last block whose
/// padding does not check out (a wrong key or vector, or damaged data).
[[nodiscard]] bool Decrypt(const AesCipher& cipher, std::span<const std::uint8_t> enciphered, Bytes& out,
                           std::string* error);

}  // namespace pasture::crypto
