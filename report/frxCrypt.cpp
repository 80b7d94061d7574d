/*
 * Seals and opens encrypted templates: a fixed header (magic, version, key-derivation id, three
 * scrypt cost bytes, random salt and nonce), then the AES-256-GCM ciphertext, then its 16-byte
 * tag. The header is fed to GCM as additional authenticated data, so a changed header byte makes
 * Open fail just as a wrong passphrase does. Encrypt and Decrypt derive the key from the
 * passphrase with scrypt, while the internal Seal and Open take the derivation as a function. The
 * key sits in a KeyHolder that wipes it on every exit, exceptions included.
 */
#include "report/frxCrypt.h"

#include "report/frxCrypt_internal.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace frx::crypt {

namespace {

    constexpr char kMagic[8] = { 'T', 'P', 'C', 'R', 'Y', 'P', 'T', '\n' };
    constexpr unsigned char kVersion = 1;
    constexpr unsigned char kScrypt = 1;
    constexpr int kSaltBytes = 16;
    constexpr int kNonceBytes = 12;
    constexpr int kTagBytes = 16;
    // 8 + 1 + 1 + 3 + 16 + 12 = 41 bytes: version at offset 8, derivation id at 9, log2N, r and p
    // at 10 to 12, salt at 13 to 28 and nonce at 29 to 40.
    constexpr int kHeaderBytes = 8 + 1 + 1 + 3 + kSaltBytes + kNonceBytes;
    // Templates are read whole; the reader refuses more than this anyway.
    constexpr qsizetype kMaxPlainBytes = 32 * 1024 * 1024;
    // A file names its own key cost: bounded, so a hostile one cannot ask
    // for gigabytes or minutes.
    constexpr std::uint64_t kMaxScryptMemory = 256ull * 1024 * 1024;

    struct FreeCipher {
        void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
    };
    using Cipher = std::unique_ptr<EVP_CIPHER_CTX, FreeCipher>;

    // Wiped when it goes, whatever way.
    struct KeyHolder {
        internal::Key key {};
        ~KeyHolder() { OPENSSL_cleanse(key.data(), key.size()); }
    };

    // Scrypt needs about 128 * r * N bytes: log2N 18 with r 8 gives exactly 256 MiB and passes,
    // while log2N 20 with r 8 gives 1 GiB and is refused.
    bool paramsInRange(const KdfParams& p)
    {
        if (p.log2N < 10 || p.log2N > 22 || p.r < 1 || p.r > 32 || p.p < 1 || p.p > 4)
            return false;
        return 128ull * p.r * (1ull << p.log2N) <= kMaxScryptMemory;
    }

    internal::DeriveKey scryptFrom(const QByteArray& passphrase)
    {
        // The passphrase is captured by reference, so the returned function must not outlive it;
        // Encrypt and Decrypt use it only within their own call. The memory limit handed to
        // OpenSSL is 16 MiB above the bound, so settings that paramsInRange accepts are not
        // refused by OpenSSL's own check.
        return [&passphrase](const QByteArray& salt, const KdfParams& p, internal::Key& key) {
            const std::uint64_t n = 1ull << p.log2N;
            if (EVP_PBE_scrypt(passphrase.constData(), static_cast<std::size_t>(passphrase.size()),
                    reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<std::size_t>(salt.size()), n,
                    p.r, p.p, kMaxScryptMemory + 16 * 1024 * 1024, key.data(), key.size())
                != 1)
                throw CryptError("the template key could not be derived");
        };
    }

    const unsigned char* bytesOf(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

} // namespace

// Only the 8 magic bytes are tested; the rest of the header is checked by Open.
bool IsEncrypted(const QByteArray& bytes) { return bytes.startsWith(QByteArrayView(kMagic, sizeof kMagic)); }

namespace internal {

    QByteArray Seal(const QByteArray& plain, const DeriveKey& derive, const KdfParams& params)
    {
        if (!paramsInRange(params))
            throw CryptError("the key derivation settings are out of range");
        if (plain.size() > kMaxPlainBytes)
            throw CryptError("the template is too large to encrypt");
        QByteArray out(kMagic, sizeof kMagic);
        out.append(static_cast<char>(kVersion));
        out.append(static_cast<char>(kScrypt));
        // After the range check each cost fits in one byte (log2N at most 22, r at most 32, p at
        // most 4).
        out.append(static_cast<char>(params.log2N));
        out.append(static_cast<char>(params.r));
        out.append(static_cast<char>(params.p));
        QByteArray salt(kSaltBytes, '\0');
        QByteArray nonce(kNonceBytes, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1
            || RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceBytes) != 1)
            throw CryptError("no random bytes for the template's encryption");
        out.append(salt);
        out.append(nonce);

        // If derive throws, the holder's destructor still wipes whatever part of the key was
        // written.
        KeyHolder k;
        derive(salt, params, k.key);
        Cipher ctx(EVP_CIPHER_CTX_new());
        int len = 0;
        QByteArray body(plain.size(), '\0');
        unsigned char tag[kTagBytes];
        auto* ubody = reinterpret_cast<unsigned char*>(body.data());
        // At this point out holds exactly the 41 header bytes, which the update with a null output
        // passes in as authenticated data. GCM keeps the ciphertext the same length as the
        // plaintext, so Final adds no bytes.
        if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
            || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
            || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k.key.data(), bytesOf(nonce)) != 1
            || EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytesOf(out), kHeaderBytes) != 1
            || EVP_EncryptUpdate(ctx.get(), ubody, &len, bytesOf(plain), static_cast<int>(plain.size())) != 1
            || EVP_EncryptFinal_ex(ctx.get(), ubody + len, &len) != 1
            || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) != 1)
            throw CryptError("the template could not be encrypted");
        out.append(body);
        // Sealed size is 41 + plaintext length + 16.
        out.append(reinterpret_cast<const char*>(tag), kTagBytes);
        return out;
    }

    QByteArray Open(const QByteArray& sealed, const DeriveKey& derive)
    {
        if (!IsEncrypted(sealed))
            throw CryptError("the file is not an encrypted template");
        // The shortest valid file is 57 bytes, which holds an empty template.
        if (sealed.size() < kHeaderBytes + kTagBytes)
            throw CryptError("the encrypted template is cut short");
        if (sealed.size() - kHeaderBytes - kTagBytes > kMaxPlainBytes)
            throw CryptError("the encrypted template is too large");
        const auto* b = bytesOf(sealed);
        if (b[8] != kVersion)
            throw CryptError(
                "the encrypted template has version " + std::to_string(b[8]) + ", which this program does not read");
        if (b[9] != kScrypt)
            throw CryptError("the encrypted template names an unknown key derivation");
        // Bytes read as unsigned char range from 0 to 255; paramsInRange rejects values that are
        // too costly or zero.
        const KdfParams params { b[10], b[11], b[12] };
        if (!paramsInRange(params))
            throw CryptError("the encrypted template's key derivation settings are out of range");
        const QByteArray salt = sealed.mid(13, kSaltBytes);
        const unsigned char* nonce = b + 13 + kSaltBytes;
        // Fits in an int because it is at most 32 MiB.
        const int bodyBytes = static_cast<int>(sealed.size() - kHeaderBytes - kTagBytes);
        unsigned char tag[kTagBytes];
        // The tag is the last 16 bytes of the file.
        std::memcpy(tag, b + kHeaderBytes + bodyBytes, kTagBytes);

        KeyHolder k;
        derive(salt, params, k.key);
        Cipher ctx(EVP_CIPHER_CTX_new());
        QByteArray plain(bodyBytes, '\0');
        auto* uplain = reinterpret_cast<unsigned char*>(plain.data());
        int len = 0;
        // The tag is set before Final, and Final is the step that checks it.
        if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
            || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
            || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, k.key.data(), nonce) != 1
            || EVP_DecryptUpdate(ctx.get(), nullptr, &len, b, kHeaderBytes) != 1
            || EVP_DecryptUpdate(ctx.get(), uplain, &len, b + kHeaderBytes, bodyBytes) != 1
            || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) != 1
            || EVP_DecryptFinal_ex(ctx.get(), uplain + len, &len) != 1) {
            // Nothing of an unauthenticated plaintext leaves this function.
            OPENSSL_cleanse(plain.data(), static_cast<std::size_t>(plain.size()));
            throw CryptError("the template cannot be decrypted: the passphrase is wrong or the file was changed");
        }
        return plain;
    }

} // namespace internal

QByteArray Encrypt(const QByteArray& plain, const QByteArray& passphrase, KdfParams params)
{
    // An empty passphrase is refused for encryption.
    if (passphrase.isEmpty())
        throw CryptError("no passphrase for encrypted templates is set");
    return internal::Seal(plain, scryptFrom(passphrase), params);
}

QByteArray Decrypt(const QByteArray& sealed, const QByteArray& passphrase)
{
    // With an empty passphrase and data that is not encrypted, Open runs and reports that the file
    // is not an encrypted template.
    if (passphrase.isEmpty() && IsEncrypted(sealed))
        throw CryptError("the template is encrypted and no passphrase for templates is set");
    return internal::Open(sealed, scryptFrom(passphrase));
}

} // namespace frx::crypt
