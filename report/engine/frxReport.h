#pragma once
// The report: a template (pages, bands, views) loaded from a file, the data
// sets it reads, and the prepared pages it lays out. Prepared pages are a
// compact list of band placements (band, record, position); a page is drawn
// when it is wanted, onto any canvas, by moving the data set to each
// placement's record and letting the band's views take their data and draw.
// Errors of the layout and drawing are collected, not thrown one by one.
#include "report/data/frxDataSet.h"
#include "report/expressions/frxExpression.h"
#include "report/model/frxPage.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
namespace report {
class StoredDataSet;
} // namespace report
namespace platform {
class Canvas;
}

class TfrxView;
namespace report {
class QueryRunner;
struct DeliverySettings;
} // namespace report

class TfrxEngineOptions : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool IgnoreDevByZero MEMBER IgnoreDevByZero FINAL)
public:
    using QObject::QObject;
    bool IgnoreDevByZero = true;
    // The first free label of a part-used sheet, counted from 1 along the
    // rows: the first page leaves the labels before it empty. A choice of
    // the run, not of the template, so it is not published.
    int StartLabel = 1;
};

class TfrxPreviewOptions : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AllowEdit MEMBER AllowEdit FINAL)
    Q_PROPERTY(frx::TfrxPreviewButtons Buttons MEMBER Buttons FINAL)
    Q_PROPERTY(double Zoom MEMBER Zoom FINAL)
    Q_PROPERTY(bool Modal MEMBER Modal FINAL)
    Q_PROPERTY(bool Maximized MEMBER Maximized FINAL)
public:
    using QObject::QObject;
    bool AllowEdit = false;
    frx::TfrxPreviewButtons Buttons = frx::pbPrint | frx::pbLoad | frx::pbSave | frx::pbExport | frx::pbZoom
        | frx::pbFind | frx::pbOutline | frx::pbPageSetup | frx::pbTools | frx::pbEdit | frx::pbNavigator
        | frx::pbExportQuick;
    double Zoom = 1.0;
    bool Modal = true;
    bool Maximized = true;
};

class TfrxPrintOptions : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Printer MEMBER Printer FINAL)
    Q_PROPERTY(int PrintOnSheet MEMBER PrintOnSheet FINAL)
    Q_PROPERTY(int Copies MEMBER Copies FINAL)
    Q_PROPERTY(int TargetDpi MEMBER TargetDpi FINAL)
public:
    using QObject::QObject;
    QString Printer = QStringLiteral("Default");
    int PrintOnSheet = 0;
    int Copies = 1;
    // The resolution of the printer the labels are meant for: symbols with
    // a module width in millimetres snap it to whole dots of it, and print,
    // PDF and page pictures draw on a grid of it (frxModuleSize.h).
    int TargetDpi = 300;
};

namespace report {

// One band laid out on a prepared page: its top-left corner in report
// pixels from the paper's corner, and the master record it shows (-1 for
// bands without one).
struct PlacedBand {
    TfrxBand* band;
    int recNo;
    float left;
    float top;
};

struct PreparedPage {
    TfrxReportPage* page; // paper size and orientation
    std::vector<PlacedBand> bands;
};

// A text as a prepared page shows it: a memo's text after its expressions,
// and where it stands on the page in report pixels.
struct PageText {
    QString text;
    QRectF rect;
};

} // namespace report

namespace report {
class Engine;
class PreparedReader;
} // namespace report

class TfrxReport : public QObject {
    Q_OBJECT
    Q_PROPERTY(TfrxEngineOptions* EngineOptions READ EngineOptions CONSTANT FINAL)
    Q_PROPERTY(TfrxPreviewOptions* PreviewOptions READ PreviewOptions CONSTANT FINAL)
    Q_PROPERTY(TfrxPrintOptions* PrintOptions READ PrintOptions CONSTANT FINAL)
    Q_PROPERTY(QString ScriptLanguage MEMBER ScriptLanguage FINAL)
    Q_PROPERTY(bool StoreInDFM MEMBER StoreInDFM FINAL)
    Q_PROPERTY(bool DotMatrixReport MEMBER DotMatrixReport FINAL)
    Q_PROPERTY(QString IniFile MEMBER IniFile FINAL)

public:
    explicit TfrxReport(QObject* parent = nullptr);
    ~TfrxReport() override;

    [[nodiscard]] TfrxEngineOptions* EngineOptions() const { return engineOptions_; }
    [[nodiscard]] TfrxPreviewOptions* PreviewOptions() const { return previewOptions_; }
    [[nodiscard]] TfrxPrintOptions* PrintOptions() const { return printOptions_; }
    QString ScriptLanguage = QStringLiteral("PascalScript");
    bool StoreInDFM = false;
    bool DotMatrixReport = false;
    QString IniFile = QStringLiteral("\\Software\\tagpress");

    // --- the template
    // Removes every page, band and view, the prepared pages and the errors.
    void Clear();
    // Empties the report, then reads the template. An absent file leaves the
    // report empty and is no error. A damaged file leaves the report empty
    // and returns false with the reader's errors (line and column); unknown
    // classes and properties are listed in Errors() and skipped.
    // An encrypted file (frxCrypt) is decrypted with the passphrase from
    // the passphrase source; a missing or wrong passphrase or a changed file
    // is a load error and leaves the report empty.
    bool LoadFromFile(const QString& fileName);
    bool LoadFromStream(QIODevice& in);
    // Writes the template; false (and an error) when it cannot. Without
    // `encrypted` the file is encrypted when the template was loaded
    // encrypted or SetTemplateEncrypted asked for it. Encrypting without a
    // passphrase fails; the template is never written in the clear instead.
    bool SaveToFile(const QString& fileName);
    bool SaveToFile(const QString& fileName, bool encrypted);
    [[nodiscard]] bool TemplateEncrypted() const { return encrypted_; }
    void SetTemplateEncrypted(bool encrypted) { encrypted_ = encrypted; }
    // Where the passphrase of encrypted templates comes from (the
    // installation's settings); asked each time one is read or written, so
    // the report keeps no copy. An empty answer means none is set.
    using PassphraseSource = std::function<QByteArray()>;
    void SetPassphraseSource(PassphraseSource source) { passphrase_ = std::move(source); }
    // How the pages are mailed and printed in this installation (mail
    // server, print time-out): the program's settings, asked each time the
    // preview mails or prints, so no mail password stays in the report.
    // Without a source there is no mail server and the default time-out.
    using DeliverySettingsSource = std::function<report::DeliverySettings()>;
    void SetDeliverySettingsSource(DeliverySettingsSource source) { delivery_ = std::move(source); }
    [[nodiscard]] report::DeliverySettings DeliverySettings() const;
    bool SaveToStream(QIODevice& out);
    // The file the template was last loaded from or saved to (the designer
    // saves back to it); empty for a template made in memory.
    [[nodiscard]] const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }
    [[nodiscard]] std::vector<TfrxReportPage*> Pages() const;
    // A template object by name, or null.
    [[nodiscard]] TfrxComponent* FindObject(const QString& name) const;

    // --- data sets the template may name (not owned)
    void AddDataSet(TfrxDataSet* dataSet);
    void RemoveDataSet(TfrxDataSet* dataSet);
    // The data sets a loaded prepared report brought along come first: they
    // hold the records its pages show.
    [[nodiscard]] TfrxDataSet* FindDataSet(const QString& userName) const;
    [[nodiscard]] std::vector<TfrxDataSet*> DataSets() const;
    // Runs the template's database elements (frxDBComponents); not owned.
    // Without one, a template's query is an error of the run.
    void SetQueryRunner(report::QueryRunner* runner) { queryRunner_ = runner; }
    [[nodiscard]] report::QueryRunner* QueryRunner() const { return queryRunner_; }

    // --- report variables (a template's <Variables>): a name and the
    // expression that gives its value, in the template's order. Expressions
    // read a variable by its name, bare or in angle brackets ([Title],
    // <Title>); a name is matched ignoring letter case.
    struct Variable {
        QString name;
        QString expression;
    };
    [[nodiscard]] const std::vector<Variable>& Variables() const { return variables_; }
    // Adds or replaces a variable.
    void SetVariable(const QString& name, const QString& expression);
    // The variable of that name, or null.
    [[nodiscard]] const Variable* FindVariable(const QString& name) const;

    // --- expressions
    // Value of an expression in the current state of the data sets, parsed
    // once per text while the template is loaded; throws
    // frx::expr::ExpressionError.
    [[nodiscard]] QVariant Calc(const QString& expression) const;
    // Replaces the expression engine (tests).
    using Evaluator = std::function<QVariant(const QString&)>;
    void SetEvaluator(Evaluator evaluator) { evaluator_ = std::move(evaluator); }
    [[nodiscard]] const frx::expr::Context& ExpressionContext() const;
    // Parsed text template for a memo's text (cached like Calc).
    [[nodiscard]] std::shared_ptr<const frx::expr::TextTemplate> TextTemplateFor(const QString& text) const;

    // --- preparing and drawing
    // Lays the template out into prepared pages. With runDataSteps every
    // placed view takes its data once, so that errors are known after the
    // layout (the preview); an export that draws every page anyway skips it.
    // False when the report has no page to lay out on.
    bool PrepareReport(bool clearLastReport = true, bool runDataSteps = true);
    // Pages a streamed layout handed over are counted but gone: asking for
    // one throws std::out_of_range.
    [[nodiscard]] int PageCount() const { return handedOver_ + static_cast<int>(prepared_.size()); }
    [[nodiscard]] const report::PreparedPage& PreparedPage(int index) const
    {
        return prepared_.at(static_cast<std::size_t>(index - handedOver_));
    }
    // Paper size of a prepared page in report pixels.
    [[nodiscard]] QSizeF PageSizePixels(int index) const;
    // Draws a prepared page: device pixels per report pixel, offsets in
    // device pixels. `printing` leaves out views that are not printable.
    void DrawPage(int index, platform::Canvas& canvas, double scaleX, double scaleY, double offsetX = 0,
        double offsetY = 0, bool printing = false);
    // Runs the data step of each view a prepared page shows and hands the
    // view to `visit` with the offset in report pixels that puts it where it
    // stands on the page: the exports that are not pictures of the page
    // take texts and symbols apart this way.
    using ViewVisitor = std::function<void(TfrxView& view, double offsetX, double offsetY)>;
    void VisitPage(int index, const ViewVisitor& visit, bool printing = true);
    // The same for one placed band.
    void VisitBand(const report::PlacedBand& placed, const ViewVisitor& visit, bool printing = true);
    // Draws one band of a prepared page with its top-left corner at the
    // offsets (device pixels). `drawn`, when given, sees each view after it
    // took its data and says whether it is drawn (an export that writes some
    // views its own way).
    using ViewFilter = std::function<bool(TfrxView&)>;
    void DrawBand(const report::PlacedBand& placed, platform::Canvas& canvas, double scaleX, double scaleY,
        double offsetX, double offsetY, bool printing = false, const ViewFilter& drawn = {});

    // The texts a prepared page shows, in the order they are drawn.
    [[nodiscard]] std::vector<report::PageText> PageTexts(int index);

    // --- prepared reports as files (".tpp", XML)
    // Writes the template as it stands, the records of the report's data
    // sets and the prepared pages: the file shows and prints the same pages
    // in another process, without the data they were laid out from. Through
    // a temporary file, so a failure leaves no half file. False and an error
    // when it cannot.
    bool SavePreparedPages(const QString& fileName);
    bool SavePreparedPagesToStream(QIODevice& out);
    // Replaces the template, the data and the prepared pages by a file's.
    // The file is read into a report of its own first: a damaged file leaves
    // this report as it was and returns false with the errors (line and
    // column). Unknown classes and properties of the template are listed in
    // Errors() and skipped, as with LoadFromFile.
    bool LoadPreparedPages(const QString& fileName);
    bool LoadPreparedPagesFromStream(QIODevice& in);

    // Errors of loading, layout and drawing, each message once, in order.
    [[nodiscard]] const QStringList& Errors() const { return errors_; }
    void AddError(const QString& message);
    void ClearErrors();

    // Progress of PrepareReport and exports: (done, total); return false to
    // stop.
    using Progress = std::function<bool(int done, int total)>;
    void SetProgress(Progress progress) { progress_ = std::move(progress); }
    [[nodiscard]] const Progress& ProgressCallback() const { return progress_; }

    // Hears of every page as soon as the layout has finished it (a streamed
    // export, frxPageStream.h); false stops the layout. The page is let go
    // once it returns: only the page count stays.
    using PageDone = std::function<bool(int index)>;
    void SetPageDone(PageDone done) { pageDone_ = std::move(done); }

private:
    // A placement with its band's data set already found (null: none).
    void visitPlaced(const report::PlacedBand& placed, TfrxDataSet* ds, const ViewVisitor& visit, bool printing);
    class Context;
    friend class Context;
    friend class report::Engine;
    friend class report::PreparedReader;
    // Takes over the template, stored data sets and prepared pages of a
    // report that has read a prepared report file.
    void adoptPrepared(TfrxReport& loaded);

    TfrxEngineOptions* engineOptions_;
    TfrxPreviewOptions* previewOptions_;
    TfrxPrintOptions* printOptions_;
    QList<QPointer<TfrxDataSet>> dataSets_;
    std::vector<std::unique_ptr<report::StoredDataSet>> storedDataSets_;
    Evaluator evaluator_;
    std::unique_ptr<Context> context_;
    mutable QHash<QString, std::shared_ptr<const frx::expr::Expression>> expressions_;
    mutable QHash<QString, std::shared_ptr<const frx::expr::TextTemplate>> textTemplates_;
    std::vector<report::PreparedPage> prepared_;
    int handedOver_ = 0; // pages before prepared_'s first, handed to PageDone and let go
    QStringList errors_;
    std::vector<Variable> variables_;
    QSet<QString> errorSet_;
    QString fileName_;
    Progress progress_;
    PageDone pageDone_;
    report::QueryRunner* queryRunner_ = nullptr;
    PassphraseSource passphrase_;
    DeliverySettingsSource delivery_;
    bool encrypted_ = false;
};
