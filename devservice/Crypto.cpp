/*
 * Produces the process's secrets and digests. Every random value comes from OpenSSL's RAND_bytes
 * through randomBytes, which throws rather than return bytes it could not fill. Every digest comes
 * out as lower-case hex through hex. The functions share no state, so they can be called in any
 * order.
 */
#include "Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace daxo::devservice::crypto {
namespace {

template <std::size_t N>
std::array<unsigned char, N> randomBytes()
{
    std::array<unsigned char, N> bytes{};
    // RAND_bytes returns 1 only on success; any other result throws, so no secret is ever built
    // from the zero-filled array.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("random generator failed");
    return bytes;
}

std::string hex(const unsigned char* data, std::size_t size)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // The high nibble goes first, so the byte 0xa5 becomes "a5".
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0f];
    }
    return out;
}

} // namespace

std::string newToken()
{
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // 33 is a multiple of 3, so the loop reads whole 3-byte groups that never run past the array,
    // and each group gives four 6-bit characters: 11 groups make 44 characters.
    const auto bytes = randomBytes<33>(); // 33 bytes = 44 characters, no padding
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    return out;
}

std::string newCode()
{
    // Rejection sampling keeps every code equally likely.
    constexpr std::uint32_t range = 1000000;
    // UINT32_MAX % range is 967295, so limit is 4294000000, the largest multiple of a million not
    // above UINT32_MAX. Drawing only below it makes n % range take each of its million values
    // equally often.
    constexpr std::uint32_t limit = UINT32_MAX - UINT32_MAX % range;
    for (;;) {
        const auto b = randomBytes<4>();
        const std::uint32_t n = (std::uint32_t(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
        if (n >= limit)
            continue;
        char text[8];
        // %06u pads with zeros, so 42 becomes "000042"; the six digits and the terminator fit in
        // text.
        std::snprintf(text, sizeof text, "%06u", n % range);
        return text;
    }
}

std::string newUuid()
{
    auto b = randomBytes<16>();
    // Marks the value as version 4 and sets the top two variant bits to binary 10, leaving 122
    // random bits.
    b[6] = (b[6] & 0x0f) | 0x40;
    b[8] = (b[8] & 0x3f) | 0x80;
    const std::string h = hex(b.data(), b.size());
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-"
        + h.substr(20);
}

std::string sha256Hex(const std::string& bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return hex(digest, sizeof digest);
}

std::string newKey()
{
    const auto bytes = randomBytes<32>();
    // The key is raw bytes and may contain zero bytes; the string serves only as a byte buffer.
    return std::string(bytes.begin(), bytes.end());
}

std::string hmacSha256Hex(const std::string& key, const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest, &size))
        throw std::runtime_error("HMAC failed");
    return hex(digest, size);
}

} // namespace daxo::devservice::crypto
