#pragma once
// Finding a text on the prepared pages as they show it (memo texts after
// their expressions): the next or previous match from a position, going
// round the report once.
#include <QRectF>
#include <QString>
#include <optional>

class TfrxReport;

namespace report {

struct TextMatch {
    int page = -1; // -1: before the first page (forward) or after the last (backward)
    int item = -1; // the text's index in TfrxReport::PageTexts(page)
    QRectF rect; // where the text stands on the page, report pixels
};

// The first match after `from` (before it when backward), wrapping round
// past the last page once; `from` itself matches only when it is the only
// match. nullopt for no match or an empty text.
[[nodiscard]] std::optional<TextMatch> findText(
    TfrxReport& report, const QString& text, Qt::CaseSensitivity cs, const TextMatch& from, bool backward = false);

} // namespace report
