/*
 * Puts the template's geometry problems, from report::geometryProblems, ahead of the given check
 * rows, each as a row-0 line carrying only its message; with none, the rows come back unchanged.
 */
#include "labelapp/core/GeometryProblems.h"

#include "report/engine/frxGeometry.h"

namespace labelapp {

std::vector<LabelProblem> withGeometryProblems(const TfrxReport& report, std::vector<LabelProblem> rows)
{
    const QStringList geometry = report::geometryProblems(report);
    if (geometry.isEmpty())
        return rows;
    std::vector<LabelProblem> all;
    all.reserve(static_cast<std::size_t>(geometry.size()) + rows.size());
    for (const QString& message : geometry)
        all.push_back({ 0, {}, {}, {}, message });
    all.insert(all.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    return all;
}

} // namespace labelapp
