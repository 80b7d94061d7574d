#pragma once
// A text view's display format: how the values of its expressions and its
// data field become text (a number with a FormatFloat pattern such as
// "0.00" or, written with "%", a Format specifier such as "%2.2n", a date and time with a FormatDateTime pattern, a
// truth value as one of two words "No,Yes").
#include "report/model/frxTypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

class TfrxFormat : public QObject {
    Q_OBJECT
    Q_PROPERTY(frx::TfrxFormatKind Kind MEMBER Kind FINAL)
    Q_PROPERTY(QString FormatStr MEMBER FormatStr FINAL)

public:
    explicit TfrxFormat(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    frx::TfrxFormatKind Kind = frx::fkText;
    QString FormatStr;

    // The value as text. A null value is an empty text; a value that does
    // not suit the kind (a word under fkNumeric), an empty FormatStr, and
    // fkText give the plain conversion (VarToStr). Throws
    // frx::expr::ExpressionError where the formatting functions do.
    [[nodiscard]] QString Format(const QVariant& value, QChar decimalSeparator, QChar thousandSeparator) const;
};
