#pragma once
// minisign signatures, checked with libsodium: the publisher's public key, the .minisig file and
// the check of a package against both. Both signature algorithms are accepted: "Ed" signs the
// package itself, "ED" (what minisign makes by default) signs its BLAKE2b-512 hash.
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "result.h"

namespace vantor::minisign {

using KeyId = std::array<unsigned char, 8>;

struct PublicKey {
  KeyId keyId{};
  std::array<unsigned char, 32> key{};
};

enum class Algorithm { Legacy, Prehashed };

struct Signature {
  Algorithm algorithm = Algorithm::Prehashed;
  KeyId keyId{};
  std::array<unsigned char, 64> signature{};
  std::string trustedComment;  // without its "trusted comment: " prefix
  std::array<unsigned char, 64> globalSignature{};  // over signature + trusted comment
};

// The key id as minisign prints it: 16 upper-case hex digits.
std::string keyIdText(const KeyId& id);

// A public-key file ("untrusted comment: …" line, then the Base64 key line) or the key line alone.
Result<PublicKey> parsePublicKey(std::string_view text);
// The form the build setting uses: the whole public-key file, Base64-encoded.
Result<PublicKey> decodePublicKey(std::string_view base64);

// A .minisig file: untrusted comment, signature line, trusted comment, global signature.
Result<Signature> parseSignature(std::string_view text);
// The form the update feed uses: the whole .minisig file, Base64-encoded.
Result<Signature> decodeSignature(std::string_view base64);

// Succeeds only when the key ids match, the signature covers the bytes and the global signature
// covers the trusted comment.
Status verify(const PublicKey& key, const Signature& signature, std::span<const unsigned char> data);
// The same for a file, read in chunks when the algorithm allows it.
Status verifyFile(const PublicKey& key, const Signature& signature, const std::filesystem::path& file);

// Both encoded forms at once, as the updater holds them; an empty key setting fails.
Status verifyEncoded(std::string_view publicKeyBase64, std::string_view signatureBase64,
                     std::span<const unsigned char> data);
Status verifyEncodedFile(std::string_view publicKeyBase64, std::string_view signatureBase64,
                         const std::filesystem::path& file);

// The version a release's trusted comment names: its "version:" field, the fields separated by
// tabs or spaces ("timestamp:1797000000	file:vantor-desktop_0.2.0_amd64.deb	version:0.2.0").
std::optional<std::string> signedVersion(std::string_view trustedComment);

// verifyEncoded, and the version signed into the trusted comment must be `offeredVersion`: a feed
// cannot offer an older, validly signed package under a newer version number.
Status verifyRelease(std::string_view publicKeyBase64, std::string_view signatureBase64,
                     std::string_view offeredVersion, std::span<const unsigned char> data);

}  // namespace vantor::minisign
