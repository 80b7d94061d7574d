// Placeholder until the template reader lands.
#include "report/frxXML.h"

bool frxReadTemplate(TfrxReport&, QIODevice&, QStringList& errors)
{
    errors.append(QStringLiteral("templates cannot be read yet"));
    return false;
}
bool frxWriteTemplate(const TfrxReport&, QIODevice&) { return false; }
