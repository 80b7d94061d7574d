// Fuzz target of the encrypted-template container: any bytes go through the
// header checks and AES-256-GCM under a key made cheaply from the salt (the
// real scrypt would leave no time for anything else), and through the real
// key derivation when the header asks for the cheapest one. Whatever the
// bytes, the answer is a plaintext or a CryptError; a plaintext is exactly
// the ciphertext's length.
#include "report/template/frxCrypt.h"
#include "report/template/frxCrypt_internal.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace frx::crypt;

void cheapKey(const QByteArray& salt, const KdfParams&, internal::Key& key)
{
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i]
            = static_cast<unsigned char>(salt[static_cast<qsizetype>(i % static_cast<std::size_t>(salt.size()))] ^ i);
}

constexpr qsizetype kOverhead = 8 + 5 + 16 + 12 + 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QByteArray plain = internal::Open(bytes, cheapKey);
        if (plain.size() != bytes.size() - kOverhead)
            std::abort();
    } catch (const CryptError&) {
    }
    if (bytes.size() > 12 && bytes[10] == 10 && bytes[11] == 1 && bytes[12] == 1) {
        try {
            (void)Decrypt(bytes, "fuzz");
        } catch (const CryptError&) {
        }
    }
    return 0;
}
