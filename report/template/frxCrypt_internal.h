#pragma once
// The container without the key derivation, for the fuzzer (scrypt on every
// input would leave it no time for the parser and the cipher).
#include "report/template/frxCrypt.h"

#include <array>
#include <functional>

namespace frx::crypt::internal {

using Key = std::array<unsigned char, 32>;
using DeriveKey = std::function<void(const QByteArray& salt, const KdfParams& params, Key& key)>;

[[nodiscard]] QByteArray Seal(const QByteArray& plain, const DeriveKey& derive, const KdfParams& params);
[[nodiscard]] QByteArray Open(const QByteArray& sealed, const DeriveKey& derive);

} // namespace frx::crypt::internal
