/*
 * Encrypts and decrypts template bytes with AES-256-GCM, under a key that scrypt derives from a
 * passphrase. libcrypto is called through pointers that are looked up the first time one is
 * needed. A sealed file is a header (marker, version, derivation kind, three scrypt cost bytes,
 * salt, nonce), then the ciphertext, then a 16-byte tag, and the whole header is authenticated as
 * additional data. Encrypt and Decrypt check the passphrase and hand Seal and Open a key
 * derivation function, which Seal and Open take as a parameter. Failures are reported by throwing
 * CryptError.
 */
#include "report/template/frxCrypt.h"

#include "report/template/frxCrypt_internal.h"

#include "platform/system/DynamicLibrary.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <string>

namespace frx::crypt {

namespace {

    constexpr char kMagic[8] = { 'T', 'P', 'C', 'R', 'Y', 'P', 'T', '\n' };
    constexpr unsigned char kVersion = 1;
    constexpr unsigned char kScrypt = 1;
    constexpr int kSaltBytes = 16;
    constexpr int kNonceBytes = 12;
    constexpr int kTagBytes = 16;
    // Open reads the version at offset 8, the kind at 9, log2N, r and p at 10 to 12, the salt at
    // 13 to 28 and the nonce at 29 to 40.
    constexpr int kHeaderBytes = 8 + 1 + 1 + 3 + kSaltBytes + kNonceBytes;
    // Templates are read whole; the reader refuses more than this anyway.
    constexpr qsizetype kMaxPlainBytes = 32 * 1024 * 1024;
    // A file names its own key cost: bounded, so a hostile one cannot ask
    // for gigabytes or minutes.
    constexpr std::uint64_t kMaxScryptMemory = 256ull * 1024 * 1024;

    // libcrypto, opened when the first encrypted template is read or
    // written: plain templates, which are nearly all, never pay its load
    // time and memory at start. The headers still give types and constants.
    struct Crypto {
        // Each pointer has the exact type of its OpenSSL function, so calls through it are
        // type-checked against the headers.
        decltype(&EVP_CIPHER_CTX_new) cipherNew = nullptr;
        decltype(&EVP_CIPHER_CTX_free) cipherFree = nullptr;
        decltype(&EVP_CIPHER_CTX_ctrl) cipherCtrl = nullptr;
        decltype(&EVP_aes_256_gcm) aes256Gcm = nullptr;
        decltype(&EVP_EncryptInit_ex) encryptInit = nullptr;
        decltype(&EVP_EncryptUpdate) encryptUpdate = nullptr;
        decltype(&EVP_EncryptFinal_ex) encryptFinal = nullptr;
        decltype(&EVP_DecryptInit_ex) decryptInit = nullptr;
        decltype(&EVP_DecryptUpdate) decryptUpdate = nullptr;
        decltype(&EVP_DecryptFinal_ex) decryptFinal = nullptr;
        decltype(&EVP_PBE_scrypt) scrypt = nullptr;
        decltype(&RAND_bytes) randBytes = nullptr;
        std::string error; // empty: every pointer is set
    };

    // The table, or CryptError saying why libcrypto is not there.
    const Crypto& crypto()
    {
        // The table is initialised once. A failed load is not retried, and every later call throws
        // the same message.
        static const Crypto table = [] {
            // The library is static so that it stays loaded while the pointers taken from it are
            // in use.
            static platform::DynamicLibrary library("libcrypto.so.3",
                { "EVP_CIPHER_CTX_new", "EVP_CIPHER_CTX_free", "EVP_CIPHER_CTX_ctrl", "EVP_aes_256_gcm",
                    "EVP_EncryptInit_ex", "EVP_EncryptUpdate", "EVP_EncryptFinal_ex", "EVP_DecryptInit_ex",
                    "EVP_DecryptUpdate", "EVP_DecryptFinal_ex", "EVP_PBE_scrypt", "RAND_bytes" });
            Crypto t;
            if (!library.load()) {
                t.error = "encrypted templates need OpenSSL, and " + library.error();
                return t;
            }
            t.cipherNew = library.function<decltype(t.cipherNew)>("EVP_CIPHER_CTX_new");
            t.cipherFree = library.function<decltype(t.cipherFree)>("EVP_CIPHER_CTX_free");
            t.cipherCtrl = library.function<decltype(t.cipherCtrl)>("EVP_CIPHER_CTX_ctrl");
            t.aes256Gcm = library.function<decltype(t.aes256Gcm)>("EVP_aes_256_gcm");
            t.encryptInit = library.function<decltype(t.encryptInit)>("EVP_EncryptInit_ex");
            t.encryptUpdate = library.function<decltype(t.encryptUpdate)>("EVP_EncryptUpdate");
            t.encryptFinal = library.function<decltype(t.encryptFinal)>("EVP_EncryptFinal_ex");
            t.decryptInit = library.function<decltype(t.decryptInit)>("EVP_DecryptInit_ex");
            t.decryptUpdate = library.function<decltype(t.decryptUpdate)>("EVP_DecryptUpdate");
            t.decryptFinal = library.function<decltype(t.decryptFinal)>("EVP_DecryptFinal_ex");
            t.scrypt = library.function<decltype(t.scrypt)>("EVP_PBE_scrypt");
            t.randBytes = library.function<decltype(t.randBytes)>("RAND_bytes");
            return t;
        }();
        if (!table.error.empty())
            throw CryptError(table.error);
        return table;
    }

    struct FreeCipher {
        decltype(&EVP_CIPHER_CTX_free) free = nullptr;
        void operator()(EVP_CIPHER_CTX* c) const { free(c); }
    };
    using Cipher = std::unique_ptr<EVP_CIPHER_CTX, FreeCipher>;

    // Wiped when it goes, whatever way.
    struct KeyHolder {
        internal::Key key {};
        ~KeyHolder() { Wipe(key.data(), key.size()); }
    };

    bool paramsInRange(const KdfParams& p)
    {
        if (p.log2N < 10 || p.log2N > 22 || p.r < 1 || p.r > 32 || p.p < 1 || p.p > 4)
            return false;
        // scrypt needs about 128 * r * N bytes. log2N 15 with r 8 needs 128 * 8 * 32768 = 32 MiB
        // and passes, while log2N 20 with r 8 needs 1 GiB and is refused.
        return 128ull * p.r * (1ull << p.log2N) <= kMaxScryptMemory;
    }

    internal::DeriveKey scryptFrom(const QByteArray& passphrase)
    {
        // The lambda holds the passphrase by reference, so it may only run while that QByteArray
        // lives. Encrypt and Decrypt keep to this by passing it straight into Seal or Open.
        return [&passphrase](const QByteArray& salt, const KdfParams& p, internal::Key& key) {
            const std::uint64_t n = 1ull << p.log2N;
            // The memory limit given to scrypt is 16 MiB above the bound paramsInRange enforces,
            // which leaves room for scrypt's working memory beyond 128 * r * N.
            if (crypto().scrypt(passphrase.constData(), static_cast<std::size_t>(passphrase.size()),
                    reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<std::size_t>(salt.size()), n,
                    p.r, p.p, kMaxScryptMemory + 16 * 1024 * 1024, key.data(), key.size())
                != 1)
                throw CryptError("the template key could not be derived");
        };
    }

    const unsigned char* bytesOf(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

} // namespace

void Wipe(void* data, std::size_t size)
{
    // Through a volatile pointer, so that the stores are not dropped as dead.
    volatile unsigned char* p = static_cast<unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

// Only the 8-byte marker is checked here, and Open rejects a file that starts with it but is
// otherwise malformed.
bool IsEncrypted(const QByteArray& bytes) { return bytes.startsWith(QByteArrayView(kMagic, sizeof kMagic)); }

namespace internal {

    QByteArray Seal(const QByteArray& plain, const DeriveKey& derive, const KdfParams& params)
    {
        // The parameters are checked before anything is written, so the header never records a
        // cost that Open would refuse.
        if (!paramsInRange(params))
            throw CryptError("the key derivation settings are out of range");
        if (plain.size() > kMaxPlainBytes)
            throw CryptError("the template is too large to encrypt");
        const Crypto& c = crypto();
        // The header is built first because its bytes are also fed to the cipher as authenticated
        // data.
        QByteArray out(kMagic, sizeof kMagic);
        out.append(static_cast<char>(kVersion));
        out.append(static_cast<char>(kScrypt));
        out.append(static_cast<char>(params.log2N));
        out.append(static_cast<char>(params.r));
        out.append(static_cast<char>(params.p));
        QByteArray salt(kSaltBytes, '\0');
        QByteArray nonce(kNonceBytes, '\0');
        // A fresh random salt and nonce are drawn on every call, since GCM must never reuse a
        // nonce under the same key.
        if (c.randBytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1
            || c.randBytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceBytes) != 1)
            throw CryptError("no random bytes for the template's encryption");
        out.append(salt);
        out.append(nonce);

        // The key lives in a KeyHolder, so it is wiped whether the derivation and encryption
        // return or throw.
        KeyHolder k;
        derive(salt, params, k.key);
        Cipher ctx(c.cipherNew(), FreeCipher { c.cipherFree });
        int len = 0;
        QByteArray body(plain.size(), '\0');
        unsigned char tag[kTagBytes];
        auto* ubody = reinterpret_cast<unsigned char*>(body.data());
        // With a null output, the first encryptUpdate takes the 41 header bytes as additional
        // authenticated data. GCM makes ciphertext as long as the plaintext, so body needs no
        // extra room, and encryptFinal adds no bytes but completes the tag.
        if (!ctx || c.encryptInit(ctx.get(), c.aes256Gcm(), nullptr, nullptr, nullptr) != 1
            || c.cipherCtrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
            || c.encryptInit(ctx.get(), nullptr, nullptr, k.key.data(), bytesOf(nonce)) != 1
            || c.encryptUpdate(ctx.get(), nullptr, &len, bytesOf(out), kHeaderBytes) != 1
            || c.encryptUpdate(ctx.get(), ubody, &len, bytesOf(plain), static_cast<int>(plain.size())) != 1
            || c.encryptFinal(ctx.get(), ubody + len, &len) != 1
            || c.cipherCtrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) != 1)
            throw CryptError("the template could not be encrypted");
        out.append(body);
        out.append(reinterpret_cast<const char*>(tag), kTagBytes);
        return out;
    }

    QByteArray Open(const QByteArray& sealed, const DeriveKey& derive)
    {
        if (!IsEncrypted(sealed))
            throw CryptError("the file is not an encrypted template");
        // The size is checked before any header byte is read at its fixed offset. A file of
        // exactly 57 bytes opens to an empty template.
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
        // The cost comes from the file itself, so it is bounded before the derivation runs.
        const KdfParams params { b[10], b[11], b[12] };
        if (!paramsInRange(params))
            throw CryptError("the encrypted template's key derivation settings are out of range");
        const QByteArray salt = sealed.mid(13, kSaltBytes);
        const unsigned char* nonce = b + 13 + kSaltBytes;
        const int bodyBytes = static_cast<int>(sealed.size() - kHeaderBytes - kTagBytes);
        unsigned char tag[kTagBytes];
        // The tag is the last 16 bytes, right after the body.
        std::memcpy(tag, b + kHeaderBytes + bodyBytes, kTagBytes);

        const Crypto& c = crypto();
        KeyHolder k;
        derive(salt, params, k.key);
        Cipher ctx(c.cipherNew(), FreeCipher { c.cipherFree });
        QByteArray plain(bodyBytes, '\0');
        auto* uplain = reinterpret_cast<unsigned char*>(plain.data());
        int len = 0;
        // The header is authenticated exactly as Seal fed it. decryptFinal checks the tag set just
        // before it and fails on any change to the header, body or tag, or on a wrong key.
        if (!ctx || c.decryptInit(ctx.get(), c.aes256Gcm(), nullptr, nullptr, nullptr) != 1
            || c.cipherCtrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
            || c.decryptInit(ctx.get(), nullptr, nullptr, k.key.data(), nonce) != 1
            || c.decryptUpdate(ctx.get(), nullptr, &len, b, kHeaderBytes) != 1
            || c.decryptUpdate(ctx.get(), uplain, &len, b + kHeaderBytes, bodyBytes) != 1
            || c.cipherCtrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) != 1
            || c.decryptFinal(ctx.get(), uplain + len, &len) != 1) {
            // Nothing of an unauthenticated plaintext leaves this function.
            Wipe(plain.data(), static_cast<std::size_t>(plain.size()));
            // A wrong passphrase and a changed file cannot be told apart, so one message covers
            // both.
            throw CryptError("the template cannot be decrypted: the passphrase is wrong or the file was changed");
        }
        return plain;
    }

} // namespace internal

QByteArray Encrypt(const QByteArray& plain, const QByteArray& passphrase, KdfParams params)
{
    if (passphrase.isEmpty())
        throw CryptError("no passphrase for encrypted templates is set");
    return internal::Seal(plain, scryptFrom(passphrase), params);
}

QByteArray Decrypt(const QByteArray& sealed, const QByteArray& passphrase)
{
    // An empty passphrase is an error only for encrypted input. Plain input goes on to Open, which
    // throws that it is not an encrypted template.
    if (passphrase.isEmpty() && IsEncrypted(sealed))
        throw CryptError("the template is encrypted and no passphrase for templates is set");
    return internal::Open(sealed, scryptFrom(passphrase));
}

} // namespace frx::crypt
