/*
 * Provides the designer's editor for the data page. A list shows the document's data elements, and
 * one button per entry of kKinds adds an element of that class. Two text editors hold the chosen
 * element's SQL and parameter lines. They are committed to the document when they lose focus, when
 * another element is chosen, before an add, and before a field read. Refresh runs on every
 * document change and selection change, and rebuilds the list from DesignerDocument. showElement
 * then refills the editors without throwing away text the user typed but has not yet applied.
 */
#include "report/designer/frxDataPageEditor.h"

#include "report/data/frxDBComponents.h"
#include "report/designer/frxDesignerDocument.h"
#include "report/engine/frxReport.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

struct ElementKind {
    const char* className;
    const char* caption;
};

// One table drives both the add buttons, in this order, and the kind shown beside each listed
// element.
const ElementKind kKinds[] = {
    { "TfrxFDDatabase", QT_TRANSLATE_NOOP("report::DataPageEditor", "Connection") },
    { "TfrxFDQuery", QT_TRANSLATE_NOOP("report::DataPageEditor", "Query") },
    { "TfrxFDTable", QT_TRANSLATE_NOOP("report::DataPageEditor", "Table") },
    { "TfrxFDStoredProc", QT_TRANSLATE_NOOP("report::DataPageEditor", "Stored procedure") },
};

QString kindCaption(const QObject& element)
{
    // The first entry the element inherits gives its caption.
    for (const ElementKind& k : kKinds)
        if (element.inherits(k.className))
            return report::DataPageEditor::tr(k.caption);
    // An element of no listed kind shows its Qt class name instead.
    return QString::fromLatin1(element.metaObject()->className());
}

// Commits an editor's text when it loses the focus.
class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QObject* parent, std::function<void()> apply)
        : QObject(parent)
        , apply_(std::move(apply))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            apply_();
        // The filter only watches: it returns the base result, so the editor still receives the
        // focus-out event.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> apply_;
};

// Drops blank lines and trims each kept line, so "  A=1 \n\n B=2" becomes ["A=1", "B=2"].
// ApplyParams compares this normalised list with the stored Params, so whitespace-only edits store
// nothing.
QStringList paramLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

} // namespace

namespace report {

DataPageEditor::DataPageEditor(DesignerDocument& document, QWidget* parent)
    : QWidget(parent)
    , document_(document)
    , elements_(new QListWidget(this))
    , sql_(new QPlainTextEdit(this))
    , params_(new QPlainTextEdit(this))
    , sqlLabel_(new QLabel(tr("SQL (parameters as :NAME)"), this))
    , paramsLabel_(new QLabel(tr("Parameters, one NAME=expression a line"), this))
    , fieldsButton_(new QPushButton(tr("Fields"), this))
    , deleteButton_(new QPushButton(tr("Delete"), this))
    , fields_(new QLabel(this))
{
    setObjectName(QStringLiteral("dataPageEditor"));
    elements_->setObjectName(QStringLiteral("dataElements"));
    sql_->setObjectName(QStringLiteral("sqlEdit"));
    params_->setObjectName(QStringLiteral("paramsEdit"));
    fields_->setObjectName(QStringLiteral("fieldsLabel"));
    fieldsButton_->setObjectName(QStringLiteral("readFields"));
    deleteButton_->setObjectName(QStringLiteral("deleteElement"));
    fields_->setWordWrap(true);
    fields_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    sql_->setFont(fixed);
    params_->setFont(fixed);
    sql_->setPlaceholderText(QStringLiteral("SELECT ITEM, DESCRIPTION FROM STOCK WHERE GROUP_ID = :GROUP"));
    params_->setPlaceholderText(QStringLiteral("GROUP=<Dialog1.Edit1>"));
    // The filters are parented to this widget. The lambdas call back into it and go away with it.
    sql_->installEventFilter(new FocusOutFilter(this, [this] { ApplySql(); }));
    params_->installEventFilter(new FocusOutFilter(this, [this] { ApplyParams(); }));

    auto* buttons = new QHBoxLayout;
    for (const ElementKind& k : kKinds) {
        auto* add = new QPushButton(tr(k.caption), this);
        add->setObjectName(QStringLiteral("add%1").arg(QLatin1String(k.className)));
        add->setToolTip(tr("Add a %1 to the data page").arg(tr(k.caption).toLower()));
        // The class name is captured per button and comes from the static table, so it stays valid
        // for every click.
        connect(add, &QPushButton::clicked, this, [this, name = QLatin1String(k.className)] { Add(name); });
        buttons->addWidget(add);
    }
    buttons->addStretch(1);
    buttons->addWidget(deleteButton_);
    connect(deleteButton_, &QPushButton::clicked, this, [this] { document_.DeleteDataElement(); });
    connect(fieldsButton_, &QPushButton::clicked, this, [this] { ReadFields(); });

    auto* fieldsRow = new QHBoxLayout;
    fieldsRow->addWidget(fieldsButton_);
    fieldsRow->addWidget(fields_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(elements_, 1);
    layout->addWidget(sqlLabel_);
    layout->addWidget(sql_, 2);
    layout->addWidget(paramsLabel_);
    layout->addWidget(params_, 1);
    layout->addLayout(fieldsRow);

    // Refresh clears and refills the list, which itself emits currentRowChanged. Without the
    // refreshing_ guard, choose would commit text and reset the document's element in the middle
    // of a rebuild.
    connect(elements_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!refreshing_)
            choose(row);
    });
    connect(&document_, &DesignerDocument::Changed, this, &report::DataPageEditor::Refresh);
    connect(&document_, &DesignerDocument::SelectionChanged, this, &report::DataPageEditor::Refresh);
    Refresh();
}

// Pending SQL and parameters go to the current element before the new one is inserted and takes
// over the editors; otherwise the typed text would be lost.
void DataPageEditor::Add(const QString& className)
{
    ApplySql();
    ApplyParams();
    document_.InsertDataElement(className);
}

void DataPageEditor::choose(int row)
{
    // What was typed for the element left behind is kept.
    ApplySql();
    ApplyParams();
    const QList<QObject*> all = document_.DataElements();
    // A row of -1 (cleared list) or any row out of range selects no element.
    document_.SetDataElement(row >= 0 && row < all.size() ? all[row] : nullptr);
}

void DataPageEditor::Refresh()
{
    refreshing_ = true;
    const QList<QObject*> all = document_.DataElements();
    elements_->clear();
    for (QObject* element : all) {
        // Shows text such as "Query1 — Query". The object name is also stored in UserRole.
        auto* item = new QListWidgetItem(QStringLiteral("%1 — %2").arg(element->objectName(), kindCaption(*element)));
        item->setData(Qt::UserRole, element->objectName());
        elements_->addItem(item);
    }
    // indexOf gives -1 when no element is chosen, and setCurrentRow(-1) leaves no row current.
    elements_->setCurrentRow(static_cast<int>(all.indexOf(document_.DataElement())));
    refreshing_ = false;
    showElement();
}

void DataPageEditor::showElement()
{
    QObject* element = document_.DataElement();
    // SQL comes only from a query; parameters come from any FD data set, so a table or stored
    // procedure shows parameters with the SQL editor empty and disabled.
    auto* query = qobject_cast<TfrxFDQuery*>(element);
    auto* dataSet = qobject_cast<TfrxFDDataSet*>(element);
    const QString sql = query ? query->SQL : QString();
    const QString params = dataSet ? dataSet->Params.join(u'\n') : QString();
    // Text typed and not yet applied stays while the same element is shown
    // (applying the SQL must not wipe the parameters typed with it).
    const QString name = element ? element->objectName() : QString();
    const bool sameElement = name == shownName_;
    // An editor is refilled only when its text differs from the element, and either another
    // element is now shown or the editor still holds what it was last filled with. For example,
    // typing SQL and parameters on Query1 and leaving the SQL editor applies the SQL and triggers
    // Refresh. The parameter editor then differs from shownParams_ on the same element, so it
    // keeps the typed lines.
    if (sql_->toPlainText() != sql && (!sameElement || sql_->toPlainText() == shownSql_))
        sql_->setPlainText(sql);
    if (params_->toPlainText() != params && (!sameElement || params_->toPlainText() == shownParams_))
        params_->setPlainText(params);
    shownName_ = name;
    shownSql_ = sql;
    shownParams_ = params;
    // Each editor is usable only for elements that can take it, and ApplySql and ApplyParams skip
    // disabled editors.
    sql_->setEnabled(query != nullptr);
    params_->setEnabled(dataSet != nullptr);
    fieldsButton_->setEnabled(dataSet != nullptr);
    deleteButton_->setEnabled(element != nullptr);
    // When a data set has no known fields, the label is left as it was, so a reason shown by
    // ApplySql, ApplyParams or ReadFields stays visible.
    if (!dataSet)
        fields_->clear();
    else if (!dataSet->FieldNames().isEmpty())
        fields_->setText(tr("Fields: %1").arg(dataSet->FieldNames().join(QStringLiteral(", "))));
}

bool DataPageEditor::ApplySql()
{
    auto* query = qobject_cast<TfrxFDQuery*>(document_.DataElement());
    // Nothing to apply (no query, editor disabled, text unchanged) counts as success, so callers
    // can always chain the apply calls.
    if (!query || !sql_->isEnabled() || sql_->toPlainText() == query->SQL)
        return true;
    QString why;
    // The change goes through the document rather than straight into query->SQL; on refusal the
    // document's reason is shown under the editors.
    if (!document_.SetProperty(QStringLiteral("SQL"), sql_->toPlainText(), &why)) {
        fields_->setText(why);
        return false;
    }
    return true;
}

bool DataPageEditor::ApplyParams()
{
    auto* dataSet = qobject_cast<TfrxFDDataSet*>(document_.DataElement());
    if (!dataSet || !params_->isEnabled())
        return true;
    const QStringList lines = paramLines(params_->toPlainText());
    if (lines == dataSet->Params)
        return true;
    for (const QString& line : lines) {
        // -1 means the line has no '=' and 0 means an empty name, as in "=5"; both are refused.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) {
            fields_->setText(tr("\"%1\" is no NAME=expression line.").arg(line));
            return false;
        }
        // Only the name is checked here; the expression after '=' is stored as typed. The first
        // bad line stops the whole apply, so nothing is stored.
        try {
            (void)checkedIdentifier(line.left(eq).trimmed(), tr("A parameter name"));
        } catch (const QueryError& e) {
            fields_->setText(QString::fromUtf8(e.what()));
            return false;
        }
    }
    QString why;
    if (!document_.SetProperty(QStringLiteral("Params"), lines, &why)) {
        fields_->setText(why);
        return false;
    }
    return true;
}

bool DataPageEditor::ReadFields()
{
    // Pending edits are applied first, so the run uses what is in the editors; a refusal has
    // already shown its reason.
    if (!ApplySql() || !ApplyParams())
        return false;
    auto* dataSet = qobject_cast<TfrxFDDataSet*>(document_.DataElement());
    if (!dataSet)
        return false;
    // An empty result means the data set opened; otherwise it is the reason, shown with the data
    // set's name.
    const QString why = openTemplateDataSet(document_.Report(), *dataSet);
    if (!why.isEmpty()) {
        fields_->setText(tr("%1: %2").arg(dataSet->objectName(), why));
        return false;
    }
    const int rows = dataSet->RecordCount();
    fields_->setText(
        tr("Fields: %1 (%2)")
            .arg(dataSet->FieldNames().join(QStringLiteral(", ")), rows == 1 ? tr("1 row") : tr("%1 rows").arg(rows)));
    // Emitted only after a successful run.
    emit FieldsRead();
    return true;
}

} // namespace report
