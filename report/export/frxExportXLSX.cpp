// XLSX through libxlsxwriter: one worksheet of all pages with a page break
// before each page, texts and numbers in cells with their look, and the
// symbols as pictures anchored where they stand. The library writes to a
// path of its own choosing, so it gets the staged temporary name.
#include "report/export/frxExportFiles.h"
#include "report/export/frxExportRun.h"
#include "report/export/frxExportSheet.h"
#include "report/export/frxExportXLSX_internal.h"

#include "platform/system/DynamicLibrary.h"

#include <QFile>
#include <QHash>
#include <cmath>
#include <xlsxwriter.h>

namespace {

// Every function of the library that the export calls. The library is opened
// when the first workbook is written: label runs that never write one do not
// pay its load time, nor that of the libcrypto it brings along.
#define TP_XLSX_FUNCTIONS(X)                                                                                           \
    X(workbook_new)                                                                                                    \
    X(workbook_add_worksheet)                                                                                          \
    X(workbook_add_format)                                                                                             \
    X(workbook_set_properties)                                                                                         \
    X(workbook_close)                                                                                                  \
    X(worksheet_set_column_pixels)                                                                                     \
    X(worksheet_set_row_pixels)                                                                                        \
    X(worksheet_merge_range)                                                                                           \
    X(worksheet_write_number)                                                                                          \
    X(worksheet_write_string)                                                                                          \
    X(worksheet_insert_image_buffer_opt)                                                                               \
    X(worksheet_set_h_pagebreaks)                                                                                      \
    X(format_set_font_name)                                                                                            \
    X(format_set_font_size)                                                                                            \
    X(format_set_font_color)                                                                                           \
    X(format_set_bold)                                                                                                 \
    X(format_set_italic)                                                                                               \
    X(format_set_underline)                                                                                            \
    X(format_set_font_strikeout)                                                                                       \
    X(format_set_align)                                                                                                \
    X(format_set_text_wrap)                                                                                            \
    X(format_set_rotation)                                                                                             \
    X(format_set_pattern)                                                                                              \
    X(format_set_bg_color)                                                                                             \
    X(format_set_left)                                                                                                 \
    X(format_set_right)                                                                                                \
    X(format_set_top)                                                                                                  \
    X(format_set_bottom)                                                                                               \
    X(format_set_left_color)                                                                                           \
    X(format_set_right_color)                                                                                          \
    X(format_set_top_color)                                                                                            \
    X(format_set_bottom_color)                                                                                         \
    X(lxw_strerror)

// The functions under their own names, typed as the header declares them.
struct Xlsx {
// Each listed name becomes a member pointer typed by decltype of the declared function and
// starting as null, so every call keeps the header's signature.
#define TP_XLSX_POINTER(name) decltype(&::name) name = nullptr;
    TP_XLSX_FUNCTIONS(TP_XLSX_POINTER)
#undef TP_XLSX_POINTER
    std::string error; // empty: every pointer is set
};

// Opens `library` (once) and takes the functions from it; `error` when it
// cannot, in words for the user.
Xlsx xlsxFrom(platform::DynamicLibrary& library)
{
    // When the load fails, error is set and every pointer stays null, so callers check error
    // before calling through any pointer.
    Xlsx x;
    if (!library.load()) {
        x.error = "Excel workbooks need libxlsxwriter, and " + library.error();
        return x;
    }
// Pointers are looked up by their own names as text, and only after a successful load.
#define TP_XLSX_TAKE(name) x.name = library.function<decltype(x.name)>(#name);
    TP_XLSX_FUNCTIONS(TP_XLSX_TAKE)
#undef TP_XLSX_TAKE
    return x;
}

// The library is described by its soname and the names it must provide, built from the same list
// as the pointers, so both always cover the same functions.
platform::DynamicLibrary xlsxLibrary(const std::string& soname)
{
#define TP_XLSX_NAME(name) #name,
    return platform::DynamicLibrary(soname, { TP_XLSX_FUNCTIONS(TP_XLSX_NAME) });
#undef TP_XLSX_NAME
}

#undef TP_XLSX_FUNCTIONS

// Page breaks the format allows on one sheet.
constexpr std::size_t kMaxPageBreaks = 1023;
// Longest text a cell holds, in bytes of UTF-8 as the library counts.
constexpr qsizetype kMaxCellBytes = 32767;

// Rounds to whole pixels and clamps negatives to 0; for example, 12.5 gives 13 and -3 gives 0.
uint32_t pixels(double v) { return static_cast<uint32_t>(std::max(0L, std::lround(v))); }

lxw_color_t rgb(platform::TColor c)
{
    // Packs the colour as 0xRRGGBB with red in the highest byte.
    return static_cast<lxw_color_t>((platform::redOf(c) << 16) | (platform::greenOf(c) << 8) | platform::blueOf(c));
}

QString problem(const Xlsx& x, const char* what, lxw_error e)
{
    // Joins what was being written with the library's message for the error code.
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(x.lxw_strerror(e)));
}

// A cell's text cut to what the format holds, never inside a character.
QByteArray cellText(const QString& text)
{
    // Text within kMaxCellBytes is kept whole. Otherwise the cut starts at the limit and steps
    // back over UTF-8 continuation bytes (10xxxxxx), so a character split by the limit is dropped
    // whole. Example: a 3-byte character at bytes 32766 to 32768 moves the end back to 32766.
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= kMaxCellBytes)
        return bytes;
    qsizetype end = kMaxCellBytes;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

// The SheetSink that writes into one libxlsxwriter worksheet. It keeps one format per look so
// equal texts share it, and it collects page breaks as rows arrive. Finish sets those breaks once
// exportSheet has returned.
class XlsxSheet : public report::SheetSink {
public:
    XlsxSheet(const Xlsx& x, lxw_workbook* book, lxw_worksheet* sheet)
        : x_(x)
        , book_(book)
        , sheet_(sheet)
    {
    }

    // Always true, so exportSheet draws a picture for every non-text view with bounds.
    bool WantsPictures() const override { return true; }

    bool Columns(const std::vector<double>& widths, QString& error) override
    {
        // Column i gets widths[i] in whole pixels, one call per column, and the first library
        // error stops the loop.
        for (std::size_t i = 0; i < widths.size(); ++i)
            if (const lxw_error e = x_.worksheet_set_column_pixels(
                    sheet_, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i), pixels(widths[i]), nullptr);
                e != LXW_NO_ERROR) {
                error = problem(x_, "column", e);
                return false;
            }
        return true;
    }

    bool Rows(int firstRow, const std::vector<double>& heights, QString& error) override
    {
        // Every page after the first adds a break before its first row. Past kMaxPageBreaks, later
        // pages get no break, though their rows are still written.
        if (firstRow > 0 && breaks_.size() < kMaxPageBreaks)
            breaks_.push_back(static_cast<lxw_row_t>(firstRow));
        for (std::size_t i = 0; i < heights.size(); ++i)
            if (const lxw_error e = x_.worksheet_set_row_pixels(
                    sheet_, static_cast<lxw_row_t>(firstRow + static_cast<int>(i)), pixels(heights[i]), nullptr);
                e != LXW_NO_ERROR) {
                error = problem(x_, "row", e);
                return false;
            }
        return true;
    }

    bool Text(const report::ExportText& text, const report::CellRange& c, QString& error) override
    {
        // A text with nothing to show, no fill and no frame writes no cell.
        if (text.text.isEmpty() && text.fill == platform::clNone && !text.frameSides)
            return true;
        lxw_format* format = formatOf(text);
        const auto row = static_cast<lxw_row_t>(c.row);
        const auto col = static_cast<lxw_col_t>(c.col);
        lxw_error e = LXW_NO_ERROR;
        // A range wider or taller than one cell is first merged with an empty string, and the
        // value then goes into its top-left cell with the same format.
        if (c.lastRow > c.row || c.lastCol > c.col)
            e = x_.worksheet_merge_range(
                sheet_, row, col, static_cast<lxw_row_t>(c.lastRow), static_cast<lxw_col_t>(c.lastCol), "", format);
        double number = 0;
        if (e == LXW_NO_ERROR) {
            // Texts that pass sheetNumber are written as numbers; others go as UTF-8 cut to the
            // cell limit.
            if (report::sheetNumber(text.text, number))
                e = x_.worksheet_write_number(sheet_, row, col, number, format);
            else
                e = x_.worksheet_write_string(sheet_, row, col, cellText(text.text).constData(), format);
        }
        if (e != LXW_NO_ERROR) {
            error = problem(x_, "cell", e);
            return false;
        }
        return true;
    }

    bool Picture(const report::SheetPicture& p, QString& error) override
    {
        // An empty image gives no size to scale from, so it is left out without error.
        if (p.pixels.isEmpty())
            return true;
        // The library sizes a picture by its dpi (ours say 192) and scales that.
        lxw_image_options options {};
        options.x_offset = static_cast<int32_t>(std::lround(p.offset.x()));
        options.y_offset = static_cast<int32_t>(std::lround(p.offset.y()));
        // At 192 dpi the library sizes the image at half its pixel count in 96-dpi units, so the
        // scale is the covered size over that. Example: 200 pixels wide covering 100 sheet pixels
        // gives 100 / 100 = 1.
        options.x_scale = p.size.width() / (p.pixels.width() * 96.0 / 192.0);
        options.y_scale = p.size.height() / (p.pixels.height() * 96.0 / 192.0);
        // The picture moves with its cells but keeps its size when they are resized.
        options.object_position = LXW_OBJECT_MOVE_DONT_SIZE;
        options.description = const_cast<char*>("");
        const lxw_error e
            = x_.worksheet_insert_image_buffer_opt(sheet_, static_cast<lxw_row_t>(p.row), static_cast<lxw_col_t>(p.col),
                reinterpret_cast<const unsigned char*>(p.png.constData()), static_cast<size_t>(p.png.size()), &options);
        if (e != LXW_NO_ERROR) {
            error = problem(x_, "picture", e);
            return false;
        }
        return true;
    }

    bool Finish(QString& error)
    {
        // A single page gives no breaks, and then the library is not called.
        if (breaks_.empty())
            return true;
        breaks_.push_back(0); // the list's end
        // The library takes a zero-terminated list, hence the 0 appended; this runs after every
        // Rows call, since only then is breaks_ complete.
        if (const lxw_error e = x_.worksheet_set_h_pagebreaks(sheet_, breaks_.data()); e != LXW_NO_ERROR) {
            error = problem(x_, "page breaks", e);
            return false;
        }
        return true;
    }

private:
    // The key joins every property the format sets, so texts alike in all of them reuse one format
    // from formats_ instead of adding another. Alignment is packed as hAlign * 10 + vAlign, and
    // the frame as sides/width/colour.
    lxw_format* formatOf(const report::ExportText& t)
    {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                                .arg(QString::fromStdString(t.font.Name))
                                .arg(t.font.Size)
                                .arg(t.font.Style)
                                .arg(t.font.Color)
                                .arg(t.hAlign * 10 + t.vAlign)
                                .arg(t.wordWrap)
                                .arg(t.rotation)
                                .arg(t.fill)
                                .arg(QStringLiteral("%1/%2/%3").arg(t.frameSides).arg(t.frameWidth).arg(t.frameColor));
        if (auto known = formats_.constFind(key); known != formats_.constEnd())
            return *known;
        // A new format is added to the workbook and is cached under its key before it is returned.
        lxw_format* f = x_.workbook_add_format(book_);
        x_.format_set_font_name(f, t.font.Name.c_str());
        x_.format_set_font_size(f, t.font.Size);
        x_.format_set_font_color(f, rgb(t.font.Color));
        if (t.font.Style & platform::fsBold)
            x_.format_set_bold(f);
        if (t.font.Style & platform::fsItalic)
            x_.format_set_italic(f);
        if (t.font.Style & platform::fsUnderline)
            x_.format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (t.font.Style & platform::fsStrikeOut)
            x_.format_set_font_strikeout(f);
        // Horizontal and vertical alignment are set by two calls to the same function. Anything
        // not right, centre or block becomes left, and anything not bottom or centre becomes top.
        x_.format_set_align(f,
            t.hAlign == frx::haRight        ? LXW_ALIGN_RIGHT
                : t.hAlign == frx::haCenter ? LXW_ALIGN_CENTER
                : t.hAlign == frx::haBlock  ? LXW_ALIGN_JUSTIFY
                                            : LXW_ALIGN_LEFT);
        x_.format_set_align(f,
            t.vAlign == frx::vaBottom       ? LXW_ALIGN_VERTICAL_BOTTOM
                : t.vAlign == frx::vaCenter ? LXW_ALIGN_VERTICAL_CENTER
                                            : LXW_ALIGN_VERTICAL_TOP);
        if (t.wordWrap)
            x_.format_set_text_wrap(f);
        // Only quarter turns are written: 90 stays 90 and 270 becomes -90, while any other
        // rotation sets none.
        if (t.rotation == 90 || t.rotation == 270)
            x_.format_set_rotation(f, t.rotation == 90 ? 90 : -90);
        if (t.fill != platform::clNone) {
            x_.format_set_pattern(f, LXW_PATTERN_SOLID);
            x_.format_set_bg_color(f, rgb(t.fill));
        }
        // The frame width picks the border: 2.5 and up is thick, 1.5 and up is medium, and
        // anything less is thin, so 2 gives medium. Every framed side shares this border and the
        // frame colour.
        const uint8_t border = t.frameWidth >= 2.5 ? LXW_BORDER_THICK
            : t.frameWidth >= 1.5                  ? LXW_BORDER_MEDIUM
                                                   : LXW_BORDER_THIN;
        if (t.frameSides & frx::ftLeft) {
            x_.format_set_left(f, border);
            x_.format_set_left_color(f, rgb(t.frameColor));
        }
        if (t.frameSides & frx::ftRight) {
            x_.format_set_right(f, border);
            x_.format_set_right_color(f, rgb(t.frameColor));
        }
        if (t.frameSides & frx::ftTop) {
            x_.format_set_top(f, border);
            x_.format_set_top_color(f, rgb(t.frameColor));
        }
        if (t.frameSides & frx::ftBottom) {
            x_.format_set_bottom(f, border);
            x_.format_set_bottom_color(f, rgb(t.frameColor));
        }
        formats_.insert(key, f);
        return f;
    }

    const Xlsx& x_;
    lxw_workbook* book_;
    lxw_worksheet* sheet_;
    QHash<QString, lxw_format*> formats_;
    std::vector<lxw_row_t> breaks_;
};

// The steps run in order: refuse an empty report, refuse a missing library, reserve the staged
// file, build the workbook, run the sheet, close. Once the book exists, it is closed on every
// path.
report::ExportResult exportXlsxWith(
    const Xlsx& x, TfrxReport& report, const QString& fileName, report::ExportFiles& files)
{
    report::ExportResult result;
    if (report::refusedForNoPages(report, result))
        return result;
    // Before anything is staged, so that a missing library leaves no file.
    if (!x.error.empty()) {
        result.error = QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, QString::fromStdString(x.error));
        return result;
    }
    // Reserve gives the temporary name the library writes to, and an empty result means it failed
    // and has set result.error.
    const QString temp = files.Reserve(fileName, result.error);
    if (temp.isEmpty())
        return result;
    const QByteArray path = QFile::encodeName(temp);
    // A null book and a missing sheet are both reported as out of memory.
    lxw_workbook* book = x.workbook_new(path.constData());
    lxw_worksheet* sheet = book ? x.workbook_add_worksheet(book, "tagpress") : nullptr;
    if (!sheet) {
        if (book)
            x.workbook_close(book);
        result.error = QStringLiteral("Cannot write file \"%1\". Out of memory").arg(fileName);
        return result;
    }
    // The properties struct takes non-const char pointers, so the fixed literals are cast for it.
    lxw_doc_properties properties {};
    properties.author = const_cast<char*>("tagpress");
    properties.title = const_cast<char*>("tagpress");
    x.workbook_set_properties(book, &properties);
    XlsxSheet writer(x, book, sheet);
    QString error;
    // Finish runs only when the sheet was made, and the book is closed even when either step
    // failed.
    const bool made = report::exportSheet(report, writer, error) && writer.Finish(error);
    const lxw_error closed = x.workbook_close(book); // writes the file, and frees the book either way
    // Errors of the sheet's own making (cancelled, no pages, too many rows or columns, both of the
    // latter starting with "The pages") pass unchanged. A sink's error gets the file name in
    // front. A failed run is reported ahead of any close error.
    if (!made) {
        result.error
            = error == report::cancelledText() || error == report::noPagesText() || error.startsWith(u"The pages")
            ? error
            : QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, error);
        return result;
    }
    if (closed != LXW_NO_ERROR) {
        result.error
            = QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, QString::fromUtf8(x.lxw_strerror(closed)));
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

namespace report {

ExportResult exportXlsx(TfrxReport& report, const QString& fileName)
{
    // The three-argument overload runs inside exportCommitted, with the ExportFiles that function
    // provides.
    return exportCommitted([&](report::ExportFiles& files) { return exportXlsx(report, fileName, files); });
}

ExportResult exportXlsx(TfrxReport& report, const QString& fileName, report::ExportFiles& files)
{
    // Function statics mean the library and its pointers are set up on the first call only. A
    // failed load stays failed, and its error is repeated on each later call.
    static platform::DynamicLibrary library = xlsxLibrary("libxlsxwriter.so.4");
    static const Xlsx x = xlsxFrom(library);
    return exportXlsxWith(x, report, fileName, files);
}

} // namespace report

namespace frx::xlsx::internal {

report::ExportResult ExportWithLibrary(const std::string& soname, TfrxReport& report, const QString& fileName)
{
    // The library stays open when this goes: the pointers taken stay good.
    platform::DynamicLibrary library = xlsxLibrary(soname);
    // The named library is loaded through xlsxFrom on each call, so an absent soname yields the
    // user-facing missing-library error.
    return report::exportCommitted(
        [&](report::ExportFiles& files) { return exportXlsxWith(xlsxFrom(library), report, fileName, files); });
}

} // namespace frx::xlsx::internal
