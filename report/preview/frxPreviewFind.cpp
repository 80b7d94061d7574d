/*
 * Searches the report's pages for the typed text and highlights each hit in the preview. The
 * constructor builds the bar and wires its controls. Return, Next, Shift+Return and Previous all
 * go through find(), which resumes from the previous hit held in last_. Changing the text or the
 * case box calls Reset, so the next search starts again from the page in view. Close and Escape
 * clear the highlight and hide the bar.
 */
#include "report/preview/frxPreviewFind.h"

#include "report/preview/frxPreviewPages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

namespace report {

PreviewFindBar::PreviewFindBar(TfrxReport& report, PreviewPages& pages, QWidget* parent)
    : QWidget(parent)
    , report_(report)
    , pages_(pages)
    , text_(new QLineEdit(this))
    , case_(new QCheckBox(tr("Match case"), this))
    , status_(new QLabel(this))
{
    setObjectName(QStringLiteral("findBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    auto* label = new QLabel(tr("Find:"), this);
    label->setBuddy(text_);
    text_->setObjectName(QStringLiteral("findText"));
    text_->setClearButtonEnabled(true);
    text_->setMinimumWidth(220);
    case_->setObjectName(QStringLiteral("findCaseSensitive"));
    status_->setObjectName(QStringLiteral("findStatus"));
    auto button = [this](const char* name, const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(style()->standardIcon(icon));
        return b;
    };
    QToolButton* previous = button("findPrevious", tr("Previous"), QStyle::SP_ArrowUp);
    QToolButton* next = button("findNext", tr("Next"), QStyle::SP_ArrowDown);
    QToolButton* close = button("findClose", tr("Close"), QStyle::SP_DialogCloseButton);
    layout->addWidget(label);
    layout->addWidget(text_);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(case_);
    layout->addWidget(status_, 1);
    layout->addWidget(close);

    connect(text_, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    connect(text_, &QLineEdit::textChanged, this, [this] { Reset(); });
    connect(case_, &QCheckBox::toggled, this, [this] { Reset(); });
    connect(next, &QToolButton::clicked, this, [this] { FindNext(); });
    connect(previous, &QToolButton::clicked, this, [this] { FindPrevious(); });
    connect(close, &QToolButton::clicked, this, [this] {
        pages_.SetHighlight(-1, {});
        hide();
    });
    // WidgetWithChildrenShortcut fires only while focus is inside the bar. The shortcut clicks the
    // close button, so closing always takes the same path.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, close, &QToolButton::click);
    // WidgetShortcut binds Shift+Return to the text field alone; plain Return still reaches
    // returnPressed.
    auto* previousKey
        = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Return), text_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(previousKey, &QShortcut::activated, this, [this] { FindPrevious(); });
}

QString PreviewFindBar::Text() const { return text_->text(); }

void PreviewFindBar::SetText(const QString& text) { text_->setText(text); }

bool PreviewFindBar::CaseSensitive() const { return case_->isChecked(); }

void PreviewFindBar::SetCaseSensitive(bool on) { case_->setChecked(on); }

QString PreviewFindBar::Status() const { return status_->text(); }

void PreviewFindBar::Open()
{
    show();
    text_->setFocus();
    text_->selectAll();
}

void PreviewFindBar::Reset()
{
    // Forgetting the last match makes the next search a first one, which starts from the page in
    // view.
    last_ = {};
    status_->clear();
    pages_.SetHighlight(-1, {});
}

bool PreviewFindBar::FindNext() { return find(false); }

bool PreviewFindBar::FindPrevious() { return find(true); }

bool PreviewFindBar::find(bool backward)
{
    // An empty search leaves the status and the highlight as they were.
    if (text_->text().isEmpty())
        return false;
    // A first search starts at the page in view, not at the report's start.
    TextMatch from = last_;
    if (from.page < 0 && pages_.CurrentPage() >= 0) {
        // A backward search starts one page past the current page, so the current page is searched
        // first. With the view on index 2, forward starts at page 2 and backward at page 3, both
        // at item -1.
        from.page = backward ? pages_.CurrentPage() + 1 : pages_.CurrentPage();
        from.item = -1;
        // With 5 pages and the view on index 4, a backward start becomes 5 >= 5. The start is then
        // cleared and findText picks its own.
        if (from.page >= pages_.PageCount())
            from = {};
    }
    const std::optional<TextMatch> match = report::findText(
        report_, text_->text(), case_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive, from, backward);
    if (!match) {
        status_->setText(tr("\"%1\" not found").arg(text_->text()));
        // On a miss last_ is kept, so the next try resumes after the previous hit.
        pages_.SetHighlight(-1, {});
        return false;
    }
    last_ = *match;
    // Pages are counted from 0 internally and shown from 1.
    status_->setText(tr("Page %1").arg(match->page + 1));
    pages_.SetHighlight(match->page, match->rect);
    return true;
}

} // namespace report
