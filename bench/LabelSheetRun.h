#pragma once
// A stock room's list on a benchmark label sheet, made once for the check
// benchmarks: `rows` item rows, each its own barcode and two copies,
// expanded into the label table the template reads.
#include "labelapp/core/ItemList.h"
#include "labelapp/core/ItemListLoader.h"
#include "labelapp/core/LabelDataLinks.h"
#include "labelapp/core/LabelExpansion.h"
#include "labelapp/core/LabelTable.h"
#include "report/engine/frxReport.h"

#include <string>

namespace benchsupport {

struct LabelSheetRun {
    LabelSheetRun(int rows, const char* templateFile)
    {
        std::string text = "item\tbarcode\tqty\tprice\n";
        for (int i = 0; i < rows; ++i)
            text += "IT" + std::to_string(i) + "\t59" + std::to_string(1000000000 + i * 7919) + "\t2\t1.5\n";
        labelapp::ItemListLoader(u'.').loadFromBytes(list, text);
        loaded = report.LoadFromFile(QStringLiteral(TAGPRESS_SOURCE_DIR "/") + QString::fromLatin1(templateFile));
        if (loaded)
            labelapp::expandItemList(list, table, 1000000);
    }
    labelapp::ItemList list;
    labelapp::LabelTable table;
    TfrxReport report;
    labelapp::LabelDataLinks links { report, table };
    bool loaded = false;
};

} // namespace benchsupport
