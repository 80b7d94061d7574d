#pragma once
// A program folder of the test's own and the real label window over it,
// with the message boxes and the report's showing answered by the test:
// errors and questions are collected, the report's records read when it
// would be shown.
#include "elements/Registration.h"
#include "labelapp/core/RecordsText.h"
#include "labelapp/module/p_mymodule.h"
#include "labelapp/window/GridFooter.h"
#include "labelapp/window/ItemGridView.h"
#include "labelapp/window/ItemListModel.h"
#include "labelapp/window/p_barcodeqr.h"
#include "report/data/frxDialogControls.h"
#include "support/StockDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace windowtest {

// The item list file's header and rows, tab-separated.
inline QByteArray itemListText(const std::vector<std::string>& rows)
{
    std::string text = "item\tbarcode\tqty\tprice\tpack\tsttype\r\n";
    for (const std::string& row : rows)
        text += row + "\r\n";
    return QByteArray::fromStdString(text);
}

class ProgramFolder {
public:
    explicit ProgramFolder(char decimalSeparator = '.')
    {
        write("tagpress.ini", QByteArray("[locale]\ndecimal_separator=") + decimalSeparator + "\n");
    }
    [[nodiscard]] QString path() const { return dir_.path() + u'/'; }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        file.write(bytes);
    }

private:
    QTemporaryDir dir_;
};

// One dialect-1 stock database for every test of the process.
inline const std::string& stockDatabase()
{
    static const std::string path = [] {
        static QTemporaryDir dir;
        const std::string file = dir.path().toStdString() + "/stock.fdb";
        const std::string failed = testsupport::createDatabase(
            file, testsupport::stockTableSql({ { "A1", "Widget" }, { "B2", "Gadget" }, { "4000001", "Bolt \xe9" } }));
        EXPECT_EQ(failed, "");
        return file;
    }();
    return path;
}

class WindowHarness {
public:
    explicit WindowHarness(const ProgramFolder& folder)
        : module(folder.path(), QProcessEnvironment())
    {
        elements::registerTemplateClasses();
        labelapp::Tf_barcode::Hooks hooks;
        hooks.errorBox = [this](QWidget*, const QString& text) { errors << text; };
        hooks.confirm = [this](QWidget*, const QString& question) {
            questions << question;
            return answer;
        };
        hooks.closeAnyway = [this](QWidget*, const QString& question) {
            closeQuestions << question;
            return closeAnyway;
        };
        hooks.printAnyway = [this](QWidget*, const std::vector<labelapp::LabelProblem>& problems) {
            checked.push_back(problems);
            return printAnyway;
        };
        hooks.askDialogs = [this](TfrxReport& report, QWidget*) {
            // The user types these values into the template's dialogs.
            for (const auto& [name, value] : dialogValues)
                if (!report::setDialogValue(report, name, value).isEmpty())
                    return false;
            return !cancelDialogs;
        };
        hooks.showReport = [this](TfrxReport& report, QWidget* owner) {
            std::vector<std::string> lines;
            for (int i = 0; i < module.sttmp.RecordCount(); ++i)
                lines.push_back(labelapp::recordLine(module.sttmp, i));
            for (std::string& line : lines)
                if (!line.empty() && line.back() == '\n')
                    line.pop_back();
            runs.push_back(lines);
            if (showing)
                showing(report, owner);
        };
        window = std::make_unique<labelapp::Tf_barcode>(module, hooks);
    }
    ~WindowHarness()
    {
        closeAnyway = true;
        if (window)
            window->close();
    }

    void show()
    {
        window->show();
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    [[nodiscard]] labelapp::ItemGridView& grid() const { return window->grid(); }
    [[nodiscard]] labelapp::ItemListModel& model() const { return window->itemModel(); }
    [[nodiscard]] QString cell(int row, int column) const
    {
        return model().index(row, column).data(Qt::DisplayRole).toString();
    }
    [[nodiscard]] std::pair<int, int> current() const
    {
        const QModelIndex c = grid().currentIndex();
        return { c.row(), c.column() };
    }
    // The line editor of the current cell; fails the test when none is open.
    [[nodiscard]] QLineEdit* editor() const
    {
        auto* line = qobject_cast<QLineEdit*>(grid().openEditor());
        EXPECT_NE(line, nullptr) << "no editor open at " << current().first << "," << current().second;
        return line;
    }
    // Replaces the open editor's text as a user would, then presses key.
    void type(const QString& text, Qt::Key key) const
    {
        QLineEdit* line = editor();
        if (!line)
            return;
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
        QTest::keyClick(line, key);
        settle();
    }

    labelapp::Tmodule module;
    std::unique_ptr<labelapp::Tf_barcode> window;
    QStringList errors;
    QStringList questions;
    bool answer = true;
    QStringList closeQuestions; // asked before closing with edits
    bool closeAnyway = true;
    std::vector<std::vector<std::string>> runs;
    std::vector<std::vector<labelapp::LabelProblem>> checked; // what "Check labels" listed
    std::vector<std::pair<QString, QString>> dialogValues; // typed into the template's dialogs
    bool cancelDialogs = false;
    bool printAnyway = false;
    // What the test does with the report where the preview would open.
    std::function<void(TfrxReport&, QWidget*)> showing;
};

} // namespace windowtest
