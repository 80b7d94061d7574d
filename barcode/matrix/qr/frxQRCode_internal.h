#pragma once
// Internals of the QR Code encoder that its tests observe.

namespace qrinternal {

// How many encodings GenerateQRCode has run on this thread: tells whether
// a setter re-encoded.
[[nodiscard]] long long GenerateCount();

} // namespace qrinternal
