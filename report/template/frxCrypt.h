#pragma once
// Encrypted templates: a template file sealed with AES-256-GCM under a key
// that scrypt derives from the installation's passphrase and a random salt
// stored in the file. Layout (all of the header is authenticated too):
//   8  magic "TPCRYPT\n"
//   1  version (1)
//   1  key derivation (1 = scrypt)
//   3  scrypt log2(N), r, p
//   16 salt
//   12 nonce
//   .. ciphertext
//   16 authentication tag
// A wrong passphrase and a changed byte anywhere fail the same way: the tag
// does not match, and nothing of the plaintext is returned.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace frx::crypt {

class CryptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct KdfParams {
    std::uint8_t log2N = 15; // 32 MiB of memory with r = 8
    std::uint8_t r = 8;
    std::uint8_t p = 1;
};

// Overwrites secret bytes with zeros; kept by the optimiser although the
// bytes are never read again. Needs no crypto library.
void Wipe(void* data, std::size_t size);

// The bytes start as an encrypted template does.
[[nodiscard]] bool IsEncrypted(const QByteArray& bytes);

// Throws CryptError (an empty passphrase, parameters out of range, a failure
// of the library or libcrypto missing: it is opened on first use only).
[[nodiscard]] QByteArray Encrypt(const QByteArray& plain, const QByteArray& passphrase, KdfParams params = {});

// The plaintext; throws CryptError with a message for the user otherwise.
[[nodiscard]] QByteArray Decrypt(const QByteArray& sealed, const QByteArray& passphrase);

} // namespace frx::crypt
