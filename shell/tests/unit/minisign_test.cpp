/*
 * Tests parsing and verification of minisign keys and signatures, from memory, from a file and in
 * the Base64-wrapped forms. Most cases build a valid signature with a fresh TestKey, change one
 * thing, and check both the refusal and the words of its error, so that a refusal for another
 * reason doesn't pass. Release checks add the rule that the signed version must equal the offered
 * one. The last test repeats the main checks on stored fixture files, which don't depend on the
 * signer helper.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <string>
#include <vector>

#include "minisign.h"
#include "minisign_signer.h"
#include "test_support.h"

namespace vantor::minisign {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

using test::base64;
using TestKey = test::TestSigner;

Bytes somePackage(std::size_t size) {
  Bytes data(size);
  randombytes_buf(data.data(), data.size());
  return data;
}

// Reports a parse failure without stopping, because ASSERT needs a function that returns void. The
// same holds for signatureOf.
PublicKey keyOf(const TestKey& key) {
  auto parsed = parsePublicKey(key.publicKeyFile());
  EXPECT_TRUE(parsed.ok()) << (parsed ? "" : parsed.error());
  return parsed.value();
}

Signature signatureOf(const std::string& file) {
  auto parsed = parseSignature(file);
  EXPECT_TRUE(parsed.ok()) << (parsed ? "" : parsed.error());
  return parsed.value();
}

const Algorithm kAlgorithms[] = {Algorithm::Legacy, Algorithm::Prehashed};

std::string nameOf(Algorithm a) { return a == Algorithm::Legacy ? "legacy" : "prehashed"; }

TEST(MinisignTest, ValidSignaturesPassInMemoryAndFromFile) {
  TestKey key;
  test::TempDir dir;
  // Larger than one read chunk, so the file check hashes in several steps.
  Bytes package = somePackage(200 * 1024 + 17);
  fs::path file = dir.path() / "update.AppImage";
  test::writeFile(file, std::string(package.begin(), package.end()));

  for (auto algorithm : kAlgorithms) {
    Signature signature = signatureOf(key.sign(package, algorithm));
    // The algorithm is read from the signature file; verify is never told which one to expect.
    EXPECT_EQ(signature.algorithm, algorithm);
    Status inMemory = verify(keyOf(key), signature, package);
    EXPECT_TRUE(inMemory.ok()) << nameOf(algorithm) << ": " << inMemory.error();
    Status fromFile = verifyFile(keyOf(key), signature, file);
    EXPECT_TRUE(fromFile.ok()) << nameOf(algorithm) << ": " << fromFile.error();
  }
}

TEST(MinisignTest, TamperedPackagesAndForeignSignaturesFail) {
  TestKey key, other;
  Bytes package = somePackage(4096);
  Bytes flipped = package;
  // XOR with 1 always changes the byte, whatever random value it holds.
  flipped[1234] ^= 0x01;

  for (auto algorithm : kAlgorithms) {
    std::string good = key.sign(package, algorithm);

    // Another key that claims the update key's id: only the signature itself can tell.
    TestKey impostor;
    impostor.id = key.id;

    std::string editedComment = good;
    // "file:update" is 11 characters long and occurs only in the trusted comment, which becomes
    // "file:evil.sh.AppImage". The package signature stays valid, so only the second signature can
    // expose the edit.
    editedComment.replace(editedComment.find("file:update"), 11, "file:evil.sh");

    struct Case {
      const char* what;
      std::string signature;
      Bytes data;
      const char* error;
    };
    const Case cases[] = {
        {"a flipped byte in the package", good, flipped, "does not match its signature"},
        {"a signature by another key", other.sign(package, algorithm), package, "signed with key"},
        {"another key under the same id", impostor.sign(package, algorithm), package, "does not match its signature"},
        {"an edited trusted comment", editedComment, package, "trusted comment does not match"},
    };
    for (const auto& c : cases) {
      Status result = verify(keyOf(key), signatureOf(c.signature), c.data);
      ASSERT_FALSE(result.ok()) << nameOf(algorithm) << ": " << c.what;
      EXPECT_NE(result.error().find(c.error), std::string::npos) << c.what << ": " << result.error();
      // rfind with position 0 can match only at the start, so this demands a prefix.
      EXPECT_EQ(result.error().rfind("signature verification failed", 0), 0u) << result.error();
    }
  }
}

TEST(MinisignTest, MalformedSignatureFilesAreRejected) {
  TestKey key;
  Bytes package = somePackage(64);
  std::string good = key.sign(package, Algorithm::Prehashed);
  auto lines = test::lines(good);
  // The cases below index all four lines: untrusted comment, signature, trusted comment and second
  // signature.
  ASSERT_EQ(lines.size(), 4u);
  auto join = [](std::vector<std::string> parts) {
    std::string out;
    for (const auto& p : parts) out += p + "\n";
    return out;
  };
  std::string unknownAlgorithm = lines[1];
  // The second Base64 character holds the low two bits of 'E' and the high four of the next byte.
  // Going from 'U' to 'X' keeps the 'E' and turns 'D' into 't', so the line still decodes to its
  // full length and only the algorithm is wrong.
  unknownAlgorithm[1] = 'X';  // changes the second algorithm byte

  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"three lines", join({lines[0], lines[1], lines[2]})},
      {"signature line not Base64", join({lines[0], "!!not base64!!", lines[2], lines[3]})},
      {"signature line cut short", join({lines[0], lines[1].substr(0, 40), lines[2], lines[3]})},
      {"unknown algorithm", join({lines[0], unknownAlgorithm, lines[2], lines[3]})},
      {"no trusted comment prefix", join({lines[0], lines[1], "timestamp:1", lines[3]})},
      {"no untrusted comment prefix", join({"signature", lines[1], lines[2], lines[3]})},
      {"global signature cut short", join({lines[0], lines[1], lines[2], lines[3].substr(0, 20)})},
      {"a fifth line", join({lines[0], lines[1], lines[2], lines[3], lines[3]})},
  };
  for (const auto& [what, text] : cases) {
    auto parsed = parseSignature(text);
    EXPECT_FALSE(parsed.ok()) << what;
    if (!parsed) {
      EXPECT_EQ(parsed.error().rfind("invalid signature", 0), 0u) << parsed.error();
    }
  }
  EXPECT_FALSE(decodeSignature("this is not base64 at all").ok());
  // Rejoining the untouched lines parses, which shows that join itself doesn't cause the failures
  // above. A trailing blank line with a carriage return is accepted, unlike a fifth line with
  // content.
  EXPECT_TRUE(parseSignature(join({lines[0], lines[1], lines[2], lines[3]}) + "\r\n").ok());
}

TEST(MinisignTest, PublicKeysParseFromTheFileTheBareLineOrTheEncodedSetting) {
  TestKey key;
  std::string file = key.publicKeyFile();
  // The second line is the bare key, without the comment above it.
  std::string line = test::lines(file)[1];
  for (const auto& parsed : {parsePublicKey(file), parsePublicKey(line), decodePublicKey(base64(file))}) {
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->keyId, key.id);
    EXPECT_TRUE(std::equal(parsed->key.begin(), parsed->key.end(), key.pk.begin()));
  }
  // The wrapped file is refused here although decodePublicKey accepts it: parsePublicKey doesn't
  // try to remove the extra Base64 layer.
  for (const std::string& bad : {std::string(), line.substr(0, 30), std::string("untrusted comment: x\n"), base64(file)}) {
    EXPECT_FALSE(parsePublicKey(bad).ok()) << bad;
  }
}

TEST(MinisignTest, EncodedFormsVerifyAndAnEmptyKeySettingRefusesEverything) {
  TestKey key;
  Bytes package = somePackage(512);
  std::string signature = base64(key.sign(package, Algorithm::Prehashed));
  EXPECT_TRUE(verifyEncoded(base64(key.publicKeyFile()), signature, package).ok());
  Status noKey = verifyEncoded("", signature, package);
  ASSERT_FALSE(noKey.ok());
  EXPECT_NE(noKey.error().find("no update verification key"), std::string::npos);
}

// The version is bound to the package by the signature: a feed that offers an older, validly
// signed package under a newer version number is refused.
TEST(MinisignTest, AReleaseVerifiesOnlyAsTheVersionItWasSignedAs) {
  TestKey key;
  const Bytes package = somePackage(256);
  const std::string keySetting = base64(key.publicKeyFile());
  // The cases fix the matching rules. A leading "v" is ignored on either side, and a space
  // separates fields as well as a tab. A pre-release suffix counts, so 0.2.0-beta is not 0.2.0.
  // Two version fields are refused even if one matches, a version in the file name doesn't count,
  // and "0.2" is refused even when offered as "0.2".
  const struct {
    std::string trusted;
    std::string offered;
    bool ok;
  } cases[] = {
      {"timestamp:1797000000\tfile:vantor-desktop_0.2.0_amd64.deb\tversion:0.2.0", "0.2.0", true},
      {"version:0.2.0 file:x.deb", "v0.2.0", true},
      {"version:v0.2.0-beta.1", "0.2.0-beta.1", true},
      {"timestamp:1797000000\tfile:vantor-desktop_0.1.5_amd64.deb\tversion:0.1.5", "0.2.0", false},
      {"version:0.2.0-beta", "0.2.0", false},
      {"version:0.2.0\tversion:0.1.5", "0.2.0", false},
      {"timestamp:1797000000\tfile:vantor-desktop_0.2.0_amd64.deb", "0.2.0", false},
      {"file:vantor-desktop_0.2.0_amd64.deb 0.2.0", "0.2.0", false},
      {"version:", "0.2.0", false},
      {"version:0.2", "0.2", false},
      {"", "0.2.0", false},
  };
  for (const auto& c : cases) {
    const std::string signature = base64(key.sign(package, Algorithm::Prehashed, c.trusted));
    Status verified = verifyRelease(keySetting, signature, c.offered, package);
    EXPECT_EQ(verified.ok(), c.ok) << '"' << c.trusted << "\" offered as " << c.offered << ": "
                                   << (verified.ok() ? "" : verified.error());
    if (!c.ok) {
      // Every signature in this table is valid for the package, so a refusal has to come from the
      // version check and say so.
      EXPECT_NE(verified.error().find("version"), std::string::npos) << verified.error();
    }
  }
  // The package itself is still checked first.
  const std::string signature = base64(key.sign(package, Algorithm::Prehashed, "version:0.2.0"));
  // A new random package of the same size, offered under the matching version, so only the
  // signature check can refuse it.
  EXPECT_NE(verifyRelease(keySetting, signature, "0.2.0", somePackage(256)).error().find("does not match"),
            std::string::npos);
}

// Signatures made by the real minisign tool, in both of its modes, with a throw-away test key.
class MinisignFixtureTest : public ::testing::Test {
 protected:
  // VANTOR_FIXTURE_DIR is a macro that the build has to define as a string.
  static fs::path fixture(const char* name) { return fs::path(VANTOR_FIXTURE_DIR) / "minisign" / name; }
  static std::string read(const char* name) { return test::readFile(fixture(name)); }
};

TEST_F(MinisignFixtureTest, RealToolSignaturesVerifyAndFailWhenTheyShould) {
  std::string keySetting = base64(read("test.pub"));
  // 152 Base64 characters stand for a key file of 112 to 114 bytes.
  EXPECT_EQ(keySetting.size(), 152u);  // the size the build setting has for a real key
  std::string package = read("package.bin");
  ASSERT_FALSE(package.empty());
  Bytes bytes(package.begin(), package.end());
  Bytes flipped = bytes;
  flipped[5] ^= 0x20;

  const std::pair<const char*, Algorithm> files[] = {
      {"package.bin.minisig", Algorithm::Prehashed},
      {"package.bin.legacy.minisig", Algorithm::Legacy},
  };
  for (const auto& [name, algorithm] : files) {
    std::string signature = base64(read(name));
    EXPECT_EQ(decodeSignature(signature)->algorithm, algorithm) << name;
    Status good = verifyEncoded(keySetting, signature, bytes);
    EXPECT_TRUE(good.ok()) << name << ": " << good.error();
    EXPECT_TRUE(verifyEncodedFile(keySetting, signature, fixture("package.bin")).ok()) << name;
    EXPECT_FALSE(verifyEncoded(keySetting, signature, flipped).ok()) << name;
    // A key generated on the spot has nothing to do with the fixture's key, so an intact package
    // must still be refused.
    EXPECT_FALSE(verifyEncoded(base64(TestKey().publicKeyFile()), signature, bytes).ok()) << name;
  }
}

}  // namespace
}  // namespace vantor::minisign
