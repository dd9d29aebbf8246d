/*
 * Builds key files and signatures in minisign's text format for tests, from a fresh random key
 * pair. A TestSigner creates its key and id on construction; sign() then signs the data, signs
 * that signature again together with the trusted comment, and lays out the four lines. The setting
 * and feed forms are the same files wrapped in one more layer of Base64.
 */
#pragma once
// A minisign key pair made with libsodium, with the file formats written by hand, so tests can
// sign anything with either algorithm and forge each part of a signature separately.
#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "minisign.h"

namespace vantor::test {

inline std::string base64(std::span<const unsigned char> bytes) {
  // The length macro counts the terminating zero that libsodium writes, so 3 input bytes need 5
  // characters here and leave 4 after the resize.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

inline std::string base64(std::string_view text) {
  return base64(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

struct TestSigner {
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> sk{};
  // Left open to change: a test can copy another signer's id here, and files made afterwards claim
  // that id while still being signed with this key.
  minisign::KeyId id{};

  TestSigner() {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure. ASSERT can't be used in a constructor.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(pk.data(), sk.data());
    randombytes_buf(id.data(), id.size());
  }

  std::string publicKeyFile() const {
    std::vector<unsigned char> line{'E', 'd'};
    line.insert(line.end(), id.begin(), id.end());
    line.insert(line.end(), pk.begin(), pk.end());
    return "untrusted comment: minisign public key " + minisign::keyIdText(id) + "\n" + base64(line) + "\n";
  }
  // The form of the build setting.
  std::string publicKeySetting() const { return base64(publicKeyFile()); }

  std::array<unsigned char, 64> detached(std::span<const unsigned char> message) const {
    std::array<unsigned char, 64> sig{};
    crypto_sign_detached(sig.data(), nullptr, message.data(), message.size(), sk.data());
    return sig;
  }

  std::string sign(std::span<const unsigned char> data, minisign::Algorithm algorithm = minisign::Algorithm::Prehashed,
                   const std::string& trusted = "timestamp:1797000000\tfile:update.AppImage") const {
    std::vector<unsigned char> message(data.begin(), data.end());
    if (algorithm == minisign::Algorithm::Prehashed) {
      // The 64-byte BLAKE2b hash replaces the data as the signed message. Legacy signatures cover
      // the data itself.
      message.assign(crypto_generichash_BYTES_MAX, 0);
      crypto_generichash(message.data(), message.size(), data.data(), data.size(), nullptr, 0);
    }
    auto sig = detached(message);
    // The second letter records the algorithm: "Ed" for legacy, "ED" for prehashed.
    std::vector<unsigned char> line{'E',
                                    static_cast<unsigned char>(algorithm == minisign::Algorithm::Legacy ? 'd' : 'D')};
    line.insert(line.end(), id.begin(), id.end());
    line.insert(line.end(), sig.begin(), sig.end());
    // The second signature covers the 64 raw signature bytes followed by the trusted comment,
    // without its "trusted comment: " prefix or newline. Changing either part afterwards breaks
    // it.
    std::vector<unsigned char> global(sig.begin(), sig.end());
    global.insert(global.end(), trusted.begin(), trusted.end());
    return "untrusted comment: signature from minisign secret key\n" + base64(line) + "\ntrusted comment: " +
           trusted + "\n" + base64(detached(global)) + "\n";
  }
  // The form of the feed's "signature", for a release of `version`, as packaging signs it.
  std::string signatureField(std::span<const unsigned char> data, const std::string& version = "0.2.0") const {
    return base64(sign(data, minisign::Algorithm::Prehashed,
                       "timestamp:1797000000\tfile:update.AppImage\tversion:" + version));
  }
};

}  // namespace vantor::test
