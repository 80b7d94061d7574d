#pragma once
// What templates saved by the Windows program's designer hold beyond this
// engine's published properties. Designer-only data and metadata that
// change nothing printed (guides, hints, the creation date, the paper's
// number when its size is stored as well) are read and dropped without a
// word; a few properties stored in another form are taken in that form
// (Font.Height, a data set named through DataSet). Everything else stays an
// unknown property the reader lists, so nothing that would print
// differently is passed over in silence.
#include <QString>
#include <QStringView>

class QObject;

namespace frx::compat {

enum class Foreign {
    No, // not one of these: the reader goes on as usual
    Dropped, // known, and nothing printed depends on it
    Applied, // taken in this engine's form
};

// An attribute the engine does not take as it stands (no such property, or
// a reference). `note` gets a text when the reader should still say
// something (a script that is not run).
[[nodiscard]] Foreign applyForeignProperty(QObject& object, QStringView name, const QString& text, QString& note);

// Elements of the Windows program's format that are no template objects: the list
// of data sets used, the report variables, the styles, and their items.
[[nodiscard]] bool isForeignElement(QStringView name);

} // namespace frx::compat
