// The AES-256-CBC wrapper: padding to whole blocks, round trips, and the
// refusals that tell a damaged or foreign file from a sound one.
#include "platform/files/Crypto.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture {
namespace {

// Runs AES-256-CBC encryption and decryption against each other, then spoils the input to see
// Decrypt refuse it. Cipher copies its two strings into the key and the vector with no length
// check, so a test can build one of a wrong size on purpose. Both tests share kCipher, which has
// the right sizes of 32 and 16 bytes.
crypto::AesCipher Cipher(const std::string& key, const std::string& iv) {
  crypto::AesCipher c;
  c.key.assign(key.begin(), key.end());
  c.iv.assign(iv.begin(), iv.end());
  return c;
}

const crypto::AesCipher kCipher = Cipher("0123456789abcdef0123456789abcdef", "fedcba9876543210");

TEST(Crypto, EveryLengthPadsToTheNextWholeBlockAndComesBack) {
  for (const std::size_t length : {0u, 1u, 15u, 16u, 17u, 300u}) {
    crypto::Bytes plain(length);
    for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
    crypto::Bytes enciphered;
    crypto::Bytes back;
    ASSERT_TRUE(crypto::Encrypt(kCipher, plain, enciphered, nullptr));
    // Padding adds 1 to 16 bytes, so a full block gains another: 0 and 15 give 16, 16 gives 32,
    // 300 gives 304.
    EXPECT_EQ(enciphered.size(), (length / 16 + 1) * 16) << "length " << length;
    ASSERT_TRUE(crypto::Decrypt(kCipher, enciphered, back, nullptr));
    EXPECT_EQ(back, plain) << "length " << length;
  }
}

TEST(Crypto, RefusesWhatDoesNotDecipher) {
  const std::string text = R"({"graphicLevel":1,"languageIndex":0})";
  crypto::Bytes sound;
  ASSERT_TRUE(crypto::Encrypt(kCipher, crypto::Bytes(text.begin(), text.end()), sound, nullptr));
  struct Case {
    const char* what;
    crypto::AesCipher cipher;
    crypto::Bytes data;
  };
  // The 36 characters of text encipher to 48 bytes. With the last 16 cut off, the rest is still
  // whole blocks, but it deciphers to a final letter x, which is no padding count.
  const Case cases[] = {
      {"empty", kCipher, {}},
      {"not whole blocks", kCipher, crypto::Bytes(sound.begin(), sound.end() - 1)},
      {"last block cut off", kCipher, crypto::Bytes(sound.begin(), sound.end() - 16)},
      {"another key", Cipher("0123456789abcdef0123456789abcdeX", "fedcba9876543210"), sound},
      {"a key of 31 bytes", Cipher("0123456789abcdef0123456789abcde", "fedcba9876543210"), sound},
      {"a vector of 15 bytes", Cipher("0123456789abcdef0123456789abcdef", "fedcba987654321"), sound},
  };
  for (const Case& c : cases) {
    crypto::Bytes out;
    std::string error;
    EXPECT_FALSE(crypto::Decrypt(c.cipher, c.data, out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
}  // namespace pasture
