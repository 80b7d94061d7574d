#pragma once
// Reads a printed picture back with decoders nobody here wrote: zbar for the
// linear symbols and QR Code, libdmtx for Data Matrix. Both are libraries
// opened when the first symbol is read, so that a label run that does not
// verify does not load them; their results are what a scanner would make of
// the print.
#include <QByteArray>
#include <QImage>
#include <stdexcept>
#include <vector>

namespace labelapp {

enum class SymbolReader { Zbar, Dmtx };

// The reader's library is not installed or not the one the headers describe.
class SymbolReaderMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The data of every symbol the reader finds in `picture` (any format; it is
// read as grey levels), in the order found. Empty when none reads; throws
// SymbolReaderMissing when the reader cannot be loaded.
[[nodiscard]] std::vector<QByteArray> readSymbols(const QImage& picture, SymbolReader reader);

} // namespace labelapp
