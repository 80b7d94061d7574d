#pragma once
// Reads a printed picture back with decoders nobody here wrote: zbar for the
// linear symbols and QR Code, libdmtx for Data Matrix. Both are linked as
// libraries; their results are what a scanner would make of the print.
#include <QByteArray>
#include <QImage>
#include <vector>

namespace labelapp {

enum class SymbolReader { Zbar, Dmtx };

// The data of every symbol the reader finds in `picture` (any format; it is
// read as grey levels), in the order found. Empty when none reads.
[[nodiscard]] std::vector<QByteArray> readSymbols(const QImage& picture, SymbolReader reader);

} // namespace labelapp
