#pragma once
// The rich text element: formatted text kept in the template as HTML and
// set with QTextDocument in the rectangle, inner gaps as the memo's.
// Expressions in square brackets inside the texts are replaced at the data
// step like a memo's, each by a plain text that keeps the formatting of the
// text around it (so a field's value can never add markup); an expression
// must stand in one formatting throughout.
//
// The HTML may come from anywhere: the document loads nothing (no
// pictures, style sheets or files, by any URL), and a text longer than
// kMaxHtmlLength is not set at all but reported once.
#include "report/model/frxClass.h"

#include <QString>
#include <functional>
#include <memory>

class QTextDocument;

class TfrxRichView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(QString RichText READ RichText WRITE SetRichText FINAL)
    Q_PROPERTY(bool AllowExpressions MEMBER AllowExpressions FINAL)
    Q_PROPERTY(double GapX MEMBER GapX FINAL)
    Q_PROPERTY(double GapY MEMBER GapY FINAL)

public:
    static constexpr qsizetype kMaxHtmlLength = 256 * 1024;

    Q_INVOKABLE explicit TfrxRichView(QObject* owner = nullptr);
    ~TfrxRichView() override;

    [[nodiscard]] QString RichText() const { return html_; }
    void SetRichText(const QString& html);

    bool AllowExpressions = true;
    double GapX = 2; // report pixels
    double GapY = 1;

    // The document as drawn after the last data step (its plain text is
    // what the expressions gave); null for an empty or refused text.
    [[nodiscard]] const QTextDocument* Document() const { return shown_.get(); }

    void GetData() override;
    void Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;

private:
    void reportOnce(const QString& message);

    QString html_;
    QString refusal_; // why html_ is not laid out, found once per text
    std::unique_ptr<QTextDocument> shown_;
    bool refusedReported_ = false;
};

namespace report {

// The HTML as a document that loads no resources, laid out at 96 pixels per
// inch, with `expand` applied to each run of text that holds a "[" (nothing
// replaced without it). `expand` returns the new text, or throws to leave
// the run as written; the first failure's message goes to `error`.
[[nodiscard]] std::unique_ptr<QTextDocument> richDocument(
    const QString& html, const std::function<QString(const QString&)>& expand, QString* error = nullptr);

} // namespace report
