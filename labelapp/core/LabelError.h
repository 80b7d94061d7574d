#pragma once
// Errors of the label program's own steps: an English message (UTF-8) that
// the window shows in its error box and tagpress-batch prints.
#include <stdexcept>
#include <string>

namespace labelapp {

class LabelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace labelapp
