#include "report/preview/frxMailDialog.h"

#include "report/mail/frxMailMessage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrxMailDialog::TfrxMailDialog(QWidget* parent)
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
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrxMailDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrxMailDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    resize(480, 320);
}

TfrxMailRequest TfrxMailDialog::Request() const
{
    TfrxMailRequest r;
    r.to = to_->text().trimmed();
    r.subject = subject_->text();
    r.text = text_->toPlainText();
    r.attachmentName = attachmentName_;
    return r;
}

void TfrxMailDialog::SetRequest(const TfrxMailRequest& request)
{
    to_->setText(request.to);
    subject_->setText(request.subject);
    text_->setPlainText(request.text);
    attachmentName_ = request.attachmentName;
}

QString TfrxMailDialog::Problem() const
{
    const TfrxMailRequest r = Request();
    QString bad;
    const QStringList to = frxMailRecipients(r.to, &bad);
    if (!bad.isEmpty())
        return tr("\"%1\" is no valid e-mail address").arg(bad);
    if (to.isEmpty())
        return tr("Enter the recipient's address");
    // A line edit keeps pasted line breaks: they must not reach a header.
    TfrxMailMessage m;
    m.from = QStringLiteral("check@example.org");
    m.to = to;
    m.subject = r.subject;
    m.attachmentName = r.attachmentName;
    m.attachmentType = QStringLiteral("application/pdf");
    return frxCheckMail(m);
}

void TfrxMailDialog::accept()
{
    const QString problem = Problem();
    problem_->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}
