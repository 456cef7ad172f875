#pragma once

#include <string>

// Secrets come from OpenSSL's CSPRNG; only their digests are stored.
namespace daxo::devservice::crypto {

// 32 random bytes, URL-safe base64 without padding.
std::string newToken();
// Six decimal digits, uniformly distributed.
std::string newCode();
// A random (version 4) UUID in lower-case text form.
std::string newUuid();
// Lower-case hex SHA-256 digest of the bytes.
std::string sha256Hex(const std::string& bytes);
// 32 random bytes, for a key that never leaves the process.
std::string newKey();
// Lower-case hex HMAC-SHA-256 of the bytes under the key.
std::string hmacSha256Hex(const std::string& key, const std::string& bytes);

} // namespace daxo::devservice::crypto
