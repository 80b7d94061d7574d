#pragma once
// Report dialogs: a dialog page with its controls, shown before the layout
// (report/preview/frxDialogForm) so that the user picks what the labels
// show. Expressions read a control's value as a field of the page:
// <Dialog1.Edit1> (or <Dialog1."Edit1">) - an edit's or combo box's text,
// a check box's True/False, a date edit's date, a label's caption. The
// batch sets values by control name instead of showing the page.
#include "report/data/frxDataSet.h"
#include "report/model/frxPage.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class TfrxReport;

class TfrxDialogControl : public TfrxComponent {
    Q_OBJECT
public:
    using TfrxComponent::TfrxComponent;
    // What expressions read.
    [[nodiscard]] virtual QVariant Value() const = 0;
    // Takes a value given as text (the batch's --set); false with the reason
    // when the control takes none or the text does not fit.
    virtual bool SetValueText(const QString& text, QString& why) = 0;
};

class TfrxLabelControl : public TfrxDialogControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption FINAL)
public:
    Q_INVOKABLE explicit TfrxLabelControl(QObject* owner = nullptr)
        : TfrxDialogControl(owner)
    {
    }
    QString Caption;
    [[nodiscard]] QVariant Value() const override { return Caption; }
    bool SetValueText(const QString&, QString& why) override;
};

class TfrxEditControl : public TfrxDialogControl {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER Text FINAL)
    Q_PROPERTY(int MaxLength MEMBER MaxLength FINAL)
public:
    Q_INVOKABLE explicit TfrxEditControl(QObject* owner = nullptr)
        : TfrxDialogControl(owner)
    {
    }
    QString Text;
    int MaxLength = 0; // 0: no limit
    [[nodiscard]] QVariant Value() const override { return Text; }
    bool SetValueText(const QString& text, QString& why) override;
};

class TfrxComboBoxControl : public TfrxDialogControl {
    Q_OBJECT
    Q_PROPERTY(QStringList Items MEMBER Items FINAL)
    Q_PROPERTY(QString Text MEMBER Text FINAL)
    Q_PROPERTY(bool ListOnly MEMBER ListOnly FINAL)
public:
    Q_INVOKABLE explicit TfrxComboBoxControl(QObject* owner = nullptr)
        : TfrxDialogControl(owner)
    {
    }
    QStringList Items;
    QString Text;
    bool ListOnly = false; // the text must be one of the items
    [[nodiscard]] QVariant Value() const override { return Text; }
    bool SetValueText(const QString& text, QString& why) override;
};

class TfrxCheckBoxControl : public TfrxDialogControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption FINAL)
    Q_PROPERTY(bool Checked MEMBER Checked FINAL)
public:
    Q_INVOKABLE explicit TfrxCheckBoxControl(QObject* owner = nullptr)
        : TfrxDialogControl(owner)
    {
    }
    QString Caption;
    bool Checked = false;
    [[nodiscard]] QVariant Value() const override { return Checked; }
    bool SetValueText(const QString& text, QString& why) override;
};

class TfrxDateEditControl : public TfrxDialogControl {
    Q_OBJECT
    Q_PROPERTY(QDate Date MEMBER Date FINAL)
public:
    Q_INVOKABLE explicit TfrxDateEditControl(QObject* owner = nullptr)
        : TfrxDialogControl(owner)
    {
    }
    QDate Date = QDate::currentDate();
    [[nodiscard]] QVariant Value() const override { return Date; }
    // yyyy-mm-dd
    bool SetValueText(const QString& text, QString& why) override;
};

class TfrxButtonControl : public TfrxDialogControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption FINAL)
    Q_PROPERTY(TModalResult ModalResult MEMBER ModalResult FINAL)
public:
    enum TModalResult { mrNone, mrOk, mrCancel };
    Q_ENUM(TModalResult)
    Q_INVOKABLE explicit TfrxButtonControl(QObject* owner = nullptr)
        : TfrxDialogControl(owner)
    {
    }
    QString Caption;
    TModalResult ModalResult = mrNone;
    [[nodiscard]] QVariant Value() const override { return Caption; }
    bool SetValueText(const QString&, QString& why) override;
};

namespace report {

// The page's controls as one record, a field per control by its name.
class DialogValues : public TfrxDataSet {
    Q_OBJECT
public:
    using TfrxDataSet::TfrxDataSet;
    [[nodiscard]] int RecordCount() const override { return 1; }
    [[nodiscard]] QStringList FieldNames() const override;
    [[nodiscard]] QVariant ValueAt(int field) const override;
};

} // namespace report

class TfrxDialogPage : public TfrxPage {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption FINAL)
public:
    Q_INVOKABLE explicit TfrxDialogPage(QObject* owner = nullptr);
    QString Caption;
    [[nodiscard]] std::vector<TfrxDialogControl*> Controls() const;
    // The data set expressions read the values through, named as the page.
    [[nodiscard]] TfrxDataSet* Values() const;

private:
    report::DialogValues* values_;
};

namespace report {

[[nodiscard]] std::vector<TfrxDialogPage*> dialogPages(const TfrxReport& report);
// Sets a control's value by its name ("Edit1", or "Dialog1.Edit1");
// an empty text on success, else why not.
[[nodiscard]] QString setDialogValue(TfrxReport& report, const QString& name, const QString& text);
void registerDialogControls();

} // namespace report
