#pragma once
// A label run over a template and an item list (the bytes of ttt.txt) of the
// test's own: `during` sees the list and the report with the label records
// in place, where the window and the batch check them.
#include "elements/Registration.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/ItemListLoader.h"
#include "labelapp/core/LabelDataLinks.h"
#include "labelapp/core/LabelRun.h"
#include "labelapp/core/LabelTable.h"
#include "report/engine/frxReport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace checktest {

inline labelapp::LabelRunResult runWithTemplate(const QByteArray& templateBytes, const std::string& itemList,
    const std::function<void(const labelapp::ItemList&, TfrxReport&)>& during)
{
    elements::registerTemplateClasses();
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("EN"));
    const QString folder = dir.path() + u'/';
    QFile file(labelapp::templatePath(folder));
    if (!file.open(QIODevice::WriteOnly) || file.write(templateBytes) != templateBytes.size()) {
        ADD_FAILURE() << "cannot write the template: " << file.errorString().toStdString();
        return {};
    }
    file.close();
    labelapp::ItemList list;
    labelapp::ItemListLoader(u'.').loadFromBytes(list, itemList);
    labelapp::LabelTable table;
    TfrxReport report;
    labelapp::LabelDataLinks links(report, table);
    return labelapp::runLabels(
        list, table, report, labelapp::templatePath(folder), [&](TfrxReport& r) { during(list, r); }, 1000);
}

} // namespace checktest
