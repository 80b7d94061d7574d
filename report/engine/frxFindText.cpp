#include "report/engine/frxFindText.h"

#include "report/engine/frxReport.h"

namespace report {

std::optional<TextMatch> findText(
    TfrxReport& report, const QString& text, Qt::CaseSensitivity cs, const TextMatch& from, bool backward)
{
    const int pages = report.PageCount();
    if (text.isEmpty() || pages == 0)
        return std::nullopt;
    const int step = backward ? -1 : 1;
    const bool started = from.page >= 0 && from.page < pages;
    int page = started ? from.page : (backward ? pages - 1 : 0);
    // Pages are visited once each, the starting page twice: first the
    // texts after the position, at the end of the round those up to it.
    const int rounds = started ? pages + 1 : pages;
    for (int visited = 0; visited < rounds; ++visited) {
        const std::vector<PageText> texts = report.PageTexts(page);
        const int count = static_cast<int>(texts.size());
        int first = backward ? count - 1 : 0;
        int last = backward ? 0 : count - 1;
        if (started && page == from.page) {
            if (visited == 0)
                first = from.item + step;
            else
                last = from.item;
        }
        for (int i = first; backward ? i >= last : i <= last; i += step)
            if (i >= 0 && i < count && texts[static_cast<std::size_t>(i)].text.contains(text, cs))
                return TextMatch { page, i, texts[static_cast<std::size_t>(i)].rect };
        page = (page + step + pages) % pages;
    }
    return std::nullopt;
}

} // namespace report
