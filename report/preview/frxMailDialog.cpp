/*
 * Collects an e-mail's recipient, subject and text into a MailRequest, and fills them back from
 * one, carrying the attachment name along without a field for it. accept is overridden so that OK
 * first asks Problem, which checks the addresses and then the message as a whole. A non-empty
 * reason shows under the fields in red and keeps the dialog open; an empty one lets QDialog
 * accept.
 */
#include "report/preview/frxMailDialog.h"

#include "report/mail/frxMailMessage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace report {

MailDialog::MailDialog(QWidget* parent)
    : QDialog(parent)
    , to_(new QLineEdit(this))
    , subject_(new QLineEdit(this))
    , text_(new QPlainTextEdit(this))
    , problem_(new QLabel(this))
{
    setObjectName(QStringLiteral("mailDialog"));
    setWindowTitle(tr("Send by e-mail"));
    to_->setObjectName(QStringLiteral("mailTo"));
    subject_->setObjectName(QStringLiteral("mailSubject"));
    subject_->setText(tr("Labels"));
    text_->setObjectName(QStringLiteral("mailText"));
    problem_->setObjectName(QStringLiteral("mailProblem"));
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(tr("To:"), to_);
    form->addRow(tr("Subject:"), subject_);
    form->addRow(tr("Text:"), text_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("mailButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &MailDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MailDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    resize(480, 320);
}

MailRequest MailDialog::Request() const
{
    MailRequest r;
    // Only the recipient is trimmed; subject and text go as typed.
    r.to = to_->text().trimmed();
    r.subject = subject_->text();
    r.text = text_->toPlainText();
    r.attachmentName = attachmentName_;
    return r;
}

void MailDialog::SetRequest(const MailRequest& request)
{
    to_->setText(request.to);
    subject_->setText(request.subject);
    text_->setPlainText(request.text);
    attachmentName_ = request.attachmentName;
}

QString MailDialog::Problem() const
{
    const MailRequest r = Request();
    QString bad;
    // A non-empty bad from mailRecipients is reported before an empty recipient list is.
    const QStringList to = mailRecipients(r.to, &bad);
    if (!bad.isEmpty())
        return tr("\"%1\" is no valid e-mail address").arg(bad);
    if (to.isEmpty())
        return tr("Enter the recipient's address");
    // A line edit keeps pasted line breaks: they must not reach a header.
    report::MailMessage m;
    m.from = QStringLiteral("check@example.org");
    m.to = to;
    m.subject = r.subject;
    m.attachmentName = r.attachmentName;
    m.attachmentType = QStringLiteral("application/pdf");
    // checkMail's answer, empty when it finds nothing, becomes the problem text.
    return checkMail(m);
}

void MailDialog::accept()
{
    // The label is set every time, so an earlier reason is cleared once the entries pass.
    const QString problem = Problem();
    problem_->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}

} // namespace report
