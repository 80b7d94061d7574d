#pragma once
// The e-mail export's dialog: recipient, subject and text. OK is refused
// while an address is invalid or the subject holds a line break, with the
// reason shown in the dialog.
#include "report/mail/frxExportMail.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace report {

class MailDialog : public QDialog {
    Q_OBJECT
public:
    explicit MailDialog(QWidget* parent = nullptr);

    [[nodiscard]] MailRequest Request() const;
    void SetRequest(const MailRequest& request);
    // Why the entries cannot be sent; empty when they can.
    [[nodiscard]] QString Problem() const;

    void accept() override;

private:
    QLineEdit* to_;
    QLineEdit* subject_;
    QPlainTextEdit* text_;
    QLabel* problem_;
    QString attachmentName_ = QStringLiteral("labels.pdf");
};

} // namespace report
