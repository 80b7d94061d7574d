#pragma once
// The passphrase of encrypted templates: [templates] passphrase of
// tagpress.ini, or TAGPRESS_TEMPLATE_PASSPHRASE, which wins over the file.
// Empty when neither is set. Like the database password it is never
// logged, shown or written by the programs.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace labelapp {

[[nodiscard]] QByteArray templatePassphrase(
    const QString& programFolder, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace labelapp
