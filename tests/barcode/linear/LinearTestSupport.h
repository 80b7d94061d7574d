#pragma once
// Shared helpers of the linear encoder tests.
#include "barcode/linear/frxBarcod.h"
#include "barcode/linear/frxBarcod_tables.h"

#include <string>
#include <vector>

namespace lineartest {

struct Outcome {
    std::string modules;
    std::string text; // Text after the encoding
    std::string error; // message of the failure, empty when it encoded
    double ratio = 0;
};

inline Outcome Encode(TfrxBarcodeType typ, const std::string& text, bool checksum = false,
    TfrxCheckSumMethod method = csmModulo10, double ratio = 2.0)
{
    TfrxBarcode bc;
    bc.SetTyp(typ);
    bc.SetText(text);
    bc.SetChecksum(checksum);
    bc.SetCheckSumMethod(method);
    bc.SetRatio(ratio);
    Outcome o;
    try {
        o.modules = bc.EncodeModules();
    } catch (const EfrxBarcodeError& e) {
        o.error = e.what();
    }
    o.text = bc.Text();
    o.ratio = bc.Ratio();
    return o;
}

// Element widths "1"-"4" (bar first) in the module alphabet.
inline std::string FromWidths(const std::string& widths)
{
    std::string s;
    for (std::size_t i = 0; i < widths.size(); ++i)
        s += static_cast<char>((i % 2 == 0 ? '5' : '0') + (widths[i] - '1'));
    return s;
}

// The module string of a Code 128 symbol from its symbol character values
// (start character first), with check character and stop.
inline std::string Code128Of(const std::vector<int>& values)
{
    std::string widths;
    long sum = values.at(0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        widths += frxbarcod_tables::kCode128Data[values[i]];
        if (i > 0)
            sum += static_cast<long>(i) * values[i];
    }
    widths += frxbarcod_tables::kCode128Data[sum % 103];
    widths += "2331112";
    return FromWidths(widths);
}

} // namespace lineartest
