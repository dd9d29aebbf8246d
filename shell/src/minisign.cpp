/*
 * Checks that a package was signed with the configured key and, for a release, that it was signed
 * as the version being offered. Key and signature arrive as Base64 around whole text files:
 * decoding removes that layer, then parsing splits the lines and decodes the inner Base64 into
 * fixed-size fields. Verification goes from the key ids to the package signature to the global
 * signature over the trusted comment, and stops at the first failure. The trusted comment proves
 * nothing until that last step has passed, so verifyRelease reads the version from it afterwards.
 */
#include "minisign.h"

#include "semver.h"

#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace vantor::minisign {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// Two algorithm bytes, eight of key id and the 32-byte key make 42; a signature ends in 64 bytes
// instead and makes 74. The offsets 2 and 10 in the parsers follow from this layout.
constexpr std::size_t kPublicKeyBytes = 2 + 8 + 32;
constexpr std::size_t kSignatureBytes = 2 + 8 + 64;

// sodium_init returns 1 when the library is already initialised, so repeated calls count as
// success.
bool sodiumReady() { return sodium_init() >= 0; }

// Lines without their "\r\n" or "\n"; trailing empty lines dropped.
std::vector<std::string_view> lines(std::string_view text) {
  // The views point into `text`, which must outlive them; the parsers copy what they keep.
  std::vector<std::string_view> out;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

std::optional<std::vector<unsigned char>> base64Decode(std::string_view text, const char* ignore) {
  // Four characters give three bytes, and the extra three cover an incomplete group: a
  // 56-character key line reserves 45 bytes and fills 42. The vector is cut to the decoded length
  // below.
  std::vector<unsigned char> out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  // With nullptr as the end pointer, libsodium fails when it cannot consume the whole text, so
  // junk after valid Base64 is refused rather than cut off. Characters in `ignore` are skipped;
  // nullptr skips none.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), ignore, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The settings carry whole minisign files Base64-encoded; `what` opens the error texts.
Result<std::string> decodeFile(std::string_view base64, std::string_view what) {
  if (!sodiumReady()) return fail(std::string(what) + ": libsodium could not be initialised");
  // Whitespace is allowed in this outer layer, so wrapped text or a trailing newline still
  // decodes; the inner lines are decoded strictly.
  auto file = base64Decode(base64, " \t\r\n");
  if (!file) return fail(std::string(what) + ": not Base64 text");
  return std::string(file->begin(), file->end());
}

// Compared first so that the error can name both keys, and to spare hashing a package signed with
// another key.
Status checkKeyId(const PublicKey& key, const Signature& signature) {
  if (key.keyId == signature.keyId) return {};
  return fail("signature verification failed: the package was signed with key " + keyIdText(signature.keyId) +
              ", not with the update key " + keyIdText(key.keyId));
}

// `message` is the package itself for Legacy and its 64-byte hash for Prehashed; the callers
// choose.
Status checkSignatures(const PublicKey& key, const Signature& signature, std::span<const unsigned char> message) {
  if (crypto_sign_verify_detached(signature.signature.data(), message.data(), message.size(), key.key.data()) != 0)
    return fail("signature verification failed: the package does not match its signature");
  // The signature bytes come first, then the comment without its prefix, as minisign signs them.
  // Including the signature ties the comment to it, so a comment from another release cannot take
  // its place.
  std::vector<unsigned char> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trustedComment.begin(), signature.trustedComment.end());
  if (crypto_sign_verify_detached(signature.globalSignature.data(), global.data(), global.size(), key.key.data()) != 0)
    return fail("signature verification failed: the trusted comment does not match its signature");
  return {};
}

}  // namespace

std::string keyIdText(const KeyId& id) {
  // minisign prints the id as a little-endian 64-bit number.
  std::string out;
  char digits[3];
  // Runs from the last byte to the first: 01 02 03 04 05 06 07 08 gives 0807060504030201.
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    std::snprintf(digits, sizeof digits, "%02X", *it);
    out += digits;
  }
  return out;
}

Result<PublicKey> parsePublicKey(std::string_view text) {
  auto rows = lines(text);
  // One row must remain after this, so two rows without the comment prefix, or an empty text, fail
  // the next check.
  if (rows.size() == 2 && startsWith(rows[0], kUntrustedPrefix)) rows.erase(rows.begin());
  if (rows.size() != 1) return fail("invalid public key: expected a comment line and a key line");
  if (!sodiumReady()) return fail("invalid public key: libsodium could not be initialised");
  auto bytes = base64Decode(rows[0], nullptr);
  if (!bytes || bytes->size() != kPublicKeyBytes) return fail("invalid public key: the key line is not a minisign key");
  // Keys carry "Ed" whichever algorithm the signatures use; "ED" occurs in signatures alone.
  if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') return fail("invalid public key: unsupported key algorithm");
  PublicKey key;
  std::memcpy(key.keyId.data(), bytes->data() + 2, key.keyId.size());
  std::memcpy(key.key.data(), bytes->data() + 10, key.key.size());
  return key;
}

Result<PublicKey> decodePublicKey(std::string_view base64) {
  auto file = decodeFile(base64, "invalid public key");
  if (!file) return file.failure();
  return parsePublicKey(*file);
}

Result<Signature> parseSignature(std::string_view text) {
  auto rows = lines(text);
  if (rows.size() != 4 || !startsWith(rows[0], kUntrustedPrefix) || !startsWith(rows[2], kTrustedPrefix))
    return fail("invalid signature: expected the four lines of a minisign signature file");
  if (!sodiumReady()) return fail("invalid signature: libsodium could not be initialised");
  auto bytes = base64Decode(rows[1], nullptr);
  // The exact size keeps the fixed-length copies below within the decoded bytes.
  if (!bytes || bytes->size() != kSignatureBytes) return fail("invalid signature: the signature line is malformed");
  Signature signature;
  if ((*bytes)[0] == 'E' && (*bytes)[1] == 'd')
    signature.algorithm = Algorithm::Legacy;
  else if ((*bytes)[0] == 'E' && (*bytes)[1] == 'D')
    signature.algorithm = Algorithm::Prehashed;
  else
    return fail("invalid signature: unsupported signature algorithm");
  std::memcpy(signature.keyId.data(), bytes->data() + 2, signature.keyId.size());
  std::memcpy(signature.signature.data(), bytes->data() + 10, signature.signature.size());
  signature.trustedComment = std::string(rows[2].substr(kTrustedPrefix.size()));
  auto global = base64Decode(rows[3], nullptr);
  if (!global || global->size() != signature.globalSignature.size())
    return fail("invalid signature: the trusted comment signature is malformed");
  std::memcpy(signature.globalSignature.data(), global->data(), global->size());
  return signature;
}

Result<Signature> decodeSignature(std::string_view base64) {
  auto file = decodeFile(base64, "invalid signature");
  if (!file) return file.failure();
  return parseSignature(*file);
}

Status verify(const PublicKey& key, const Signature& signature, std::span<const unsigned char> data) {
  if (!sodiumReady()) return fail("signature verification failed: libsodium could not be initialised");
  if (auto ids = checkKeyId(key, signature); !ids) return ids;
  if (signature.algorithm == Algorithm::Legacy) return checkSignatures(key, signature, data);
  // The output length is part of BLAKE2b's parameters: a shorter digest would be a different hash,
  // not a prefix, and would not match what was signed.
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
  return checkSignatures(key, signature, digest);
}

Status verifyFile(const PublicKey& key, const Signature& signature, const std::filesystem::path& file) {
  if (!sodiumReady()) return fail("signature verification failed: libsodium could not be initialised");
  if (auto ids = checkKeyId(key, signature); !ids) return ids;
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("signature verification failed: cannot read " + file.string());

  std::vector<unsigned char> chunk(1 << 16);
  // Returns the bytes read, 0 at the end. A short last read sets the stream's fail state but still
  // counts: 150000 bytes come as 65536, 65536, 18928 and then 0.
  auto readChunk = [&] {
    in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    return static_cast<std::size_t>(in.gcount());
  };
  if (signature.algorithm == Algorithm::Legacy) {
    // The legacy algorithm signs the whole message at once.
    std::vector<unsigned char> all;
    while (auto n = readChunk()) all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    if (in.bad()) return fail("signature verification failed: cannot read " + file.string());
    return checkSignatures(key, signature, all);
  }
  crypto_generichash_state state;
  // Unkeyed and with the same output length as in verify(), so both give the same digest for the
  // same bytes.
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  while (auto n = readChunk()) crypto_generichash_update(&state, chunk.data(), n);
  // The loop also ends on a read error; bad() tells that from the end of the file, so a partly
  // read package is reported as unreadable, not as wrongly signed.
  if (in.bad()) return fail("signature verification failed: cannot read " + file.string());
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash_final(&state, digest.data(), digest.size());
  return checkSignatures(key, signature, digest);
}

namespace {

struct Decoded {
  PublicKey key;
  Signature signature;
};

Result<Decoded> decodeBoth(std::string_view publicKeyBase64, std::string_view signatureBase64) {
  // An empty setting would also fail in parsing, but with a text about a malformed key; this one
  // names the cause.
  if (publicKeyBase64.empty()) return fail("signature verification failed: no update verification key is configured");
  auto key = decodePublicKey(publicKeyBase64);
  if (!key) return key.failure();
  auto signature = decodeSignature(signatureBase64);
  if (!signature) return signature.failure();
  return Decoded{*key, *signature};
}

}  // namespace

Status verifyEncoded(std::string_view publicKeyBase64, std::string_view signatureBase64,
                     std::span<const unsigned char> data) {
  auto decoded = decodeBoth(publicKeyBase64, signatureBase64);
  if (!decoded) return decoded.failure();
  return verify(decoded->key, decoded->signature, data);
}

Status verifyEncodedFile(std::string_view publicKeyBase64, std::string_view signatureBase64,
                         const std::filesystem::path& file) {
  auto decoded = decodeBoth(publicKeyBase64, signatureBase64);
  if (!decoded) return decoded.failure();
  return verifyFile(decoded->key, decoded->signature, file);
}

std::optional<std::string> signedVersion(std::string_view trustedComment) {
  constexpr std::string_view kField = "version:";
  std::optional<std::string> found;
  std::size_t at = 0;
  // After the last field `at` is npos, and a search from there finds nothing, which ends the loop.
  // In "file:a version:0.2.0" the fields start at 0 and 7, and the second yields "0.2.0".
  while ((at = trustedComment.find_first_not_of(" \t", at)) != std::string_view::npos) {
    const std::size_t end = trustedComment.find_first_of(" \t", at);
    const std::string_view field = trustedComment.substr(at, end == std::string_view::npos ? end : end - at);
    if (startsWith(field, kField)) {
      // Two versions in one comment name none.
      if (found) return std::nullopt;
      found = std::string(field.substr(kField.size()));
    }
    at = end;
  }
  return found;
}

Status verifyRelease(std::string_view publicKeyBase64, std::string_view signatureBase64,
                     std::string_view offeredVersion, std::span<const unsigned char> data) {
  auto decoded = decodeBoth(publicKeyBase64, signatureBase64);
  if (!decoded) return decoded.failure();
  if (Status verified = verify(decoded->key, decoded->signature, data); !verified) return verified;
  // Only now is the trusted comment known to be the publisher's.
  const auto signedText = signedVersion(decoded->signature.trustedComment);
  if (!signedText) return fail("signature verification failed: the signature does not name the package's version");
  // Both texts are parsed so that versions are compared, not spellings; if either does not parse,
  // the release is refused.
  const auto signedAs = Version::parse(*signedText);
  const auto offered = Version::parse(offeredVersion);
  if (!signedAs || !offered || !(*signedAs == *offered))
    return fail("signature verification failed: the package is signed as version " + *signedText +
                ", not as the offered version " + std::string(offeredVersion));
  return {};
}

}  // namespace vantor::minisign
