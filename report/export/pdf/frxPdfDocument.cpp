/*
 * Writes a PDF straight into a QIODevice, one page at a time, without holding earlier pages. Page
 * builds one page's content stream as PDF operators in device pixels and reaches into Document for
 * the shared font, face and image tables. Document hands out object numbers, records each object's
 * byte offset for the cross-reference table, writes images as soon as they are first drawn, and
 * queues finished page contents for deflating on DeflatePool workers, writing them strictly in
 * page order. The calls go BeginPage, drawing, EndPage for each page, then Finish once, which
 * writes the used fonts, the page tree, the catalog, the info dictionary and the cross-reference
 * table. A failed device write is remembered, and the first reason is returned.
 */
#include "report/export/pdf/frxPdfDocument.h"

#include "report/export/pdf/frxPdfFont.h"

#include <QDateTime>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QIODevice>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <zlib.h>

namespace frx::pdf {
namespace {

    // One-shot zlib compression into a buffer sized by compressBound, cut to the bytes actually
    // produced; an empty array when zlib fails.
    QByteArray deflated(const std::string& data, int level)
    {
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
        if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), level)
            != Z_OK)
            return {};
        out.truncate(static_cast<qsizetype>(size));
        return out;
    }

    QByteArray pdfString(const QString& s)
    {
        // Latin-1 where it suffices, else UTF-16 with its byte order mark.
        bool latin = true;
        for (const QChar c : s)
            latin = latin && c.unicode() < 256;
        QByteArray raw;
        if (latin) {
            raw = s.toLatin1();
        } else {
            // UTF-16 big-endian, high byte first, after the byte order mark; characters outside
            // the basic plane are already two code units in a QString and pass through as a
            // surrogate pair.
            raw = "\xFE\xFF";
            for (const QChar c : s) {
                raw += static_cast<char>(c.unicode() >> 8);
                raw += static_cast<char>(c.unicode() & 0xFF);
            }
        }
        QByteArray out = "(";
        for (const char c : raw) {
            // Only parentheses and backslash are escaped, so the literal string cannot end early;
            // every other byte, line breaks included, goes in raw.
            if (c == '(' || c == ')' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + ")";
    }

    // TColor keeps red in the low byte and blue in bits 16 to 23, for example QColor(255, 128, 0)
    // gives 0x0080FF; alpha is dropped.
    platform::TColor fromQColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

    // sin and cos of a turn, exact for the right angles.
    std::pair<double, double> turnOf(double degrees)
    {
        // Any angle is brought into [0, 360): -90 gives fmod -90, plus 360 is 270, and fmod again
        // leaves 270. Returning exact values for the right angles keeps sin(180°), about 1.2e-16
        // in doubles, out of the matrices.
        const double d = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
        if (d == 0)
            return { 0, 1 };
        if (d == 90)
            return { 1, 0 };
        if (d == 180)
            return { 0, -1 };
        if (d == 270)
            return { -1, 0 };
        const double r = d * M_PI / 180.0;
        return { std::sin(r), std::cos(r) };
    }

} // namespace

// ---- Deflating pages on worker threads ----

struct DeflateJob {
    // The page's content stream; after EndPage's swap the page keeps this job's previous buffer
    // and refills it.
    std::string input;
    // The deflated bytes: `outputSize` of them; the room is kept for the
    // next page rather than cleared and filled again.
    std::unique_ptr<char[]> output;
    // Room is the allocated size of `output`; it only grows, so later pages reuse it.
    std::size_t outputRoom = 0;
    std::size_t outputSize = 0;
    // Both flags are written by a worker under the pool's mutex and read through Done or Wait,
    // never directly while the job is queued.
    bool done = false;
    bool ok = false;
};

// Workers that each keep one zlib stream for the whole document, so a
// page costs its deflating alone, not a stream's set-up and memory.
class DeflatePool {
public:
    // Each worker runs `run` and owns its own z_stream for the pool's lifetime.
    DeflatePool(unsigned threads, int level)
    {
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this, level] { run(level); });
    }
    // `stop_` is set under the lock so no worker can miss it between testing the predicate and
    // waiting; workers still finish the queued jobs before they leave, so join never drops a page.
    ~DeflatePool()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_.notify_all();
        for (auto& t : threads_)
            t.join();
    }
    DeflatePool(const DeflatePool&) = delete;
    DeflatePool& operator=(const DeflatePool&) = delete;

    void Submit(DeflateJob* job)
    {
        {
            std::lock_guard lock(mutex_);
            // `done` is cleared under the lock before queuing, so a Wait on a reused job cannot
            // see the previous page's flag.
            job->done = false;
            queue_.push_back(job);
        }
        work_.notify_one();
    }
    void Wait(DeflateJob* job)
    {
        std::unique_lock lock(mutex_);
        // `finished_` is signalled for every finished job, so each waiter re-checks its own job
        // and sleeps again if it is not yet done.
        finished_.wait(lock, [job] { return job->done; });
    }
    bool Done(DeflateJob* job)
    {
        std::lock_guard lock(mutex_);
        return job->done;
    }

private:
    void run(int level)
    {
        z_stream z {};
        const bool ready = deflateInit(&z, level) == Z_OK;
        for (;;) {
            DeflateJob* job = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                // A worker leaves only when the queue is empty, so after `stop_` the remaining
                // jobs are still compressed.
                if (queue_.empty())
                    break;
                job = queue_.front();
                queue_.pop_front();
            }
            // deflateReset keeps the stream's allocated state between pages; if deflateInit
            // failed, every job this worker takes ends with ok false.
            bool ok = ready && deflateReset(&z) == Z_OK;
            if (ok) {
                // deflateBound is the worst-case output of a single Z_FINISH call for this input,
                // so one deflate call must reach Z_STREAM_END.
                const std::size_t bound = deflateBound(&z, static_cast<uLong>(job->input.size()));
                if (job->outputRoom < bound) {
                    job->output.reset(new char[bound]);
                    job->outputRoom = bound;
                }
                z.next_in = reinterpret_cast<Bytef*>(job->input.data());
                z.avail_in = static_cast<uInt>(job->input.size());
                z.next_out = reinterpret_cast<Bytef*>(job->output.get());
                z.avail_out = static_cast<uInt>(job->outputRoom);
                ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
                // total_out counts from the last reset, so it is exactly this page's compressed
                // size.
                job->outputSize = ok ? z.total_out : 0;
            }
            {
                // Results are published under the same mutex Done and Wait read them under.
                std::lock_guard lock(mutex_);
                job->ok = ok;
                job->done = true;
            }
            finished_.notify_all();
        }
        if (ready)
            deflateEnd(&z);
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable finished_;
    std::deque<DeflateJob*> queue_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// ---- Page ----

void Page::begin(double widthPt, double heightPt, int dotsPerInch)
{
    // After EndPage's swap, `content_` may hold an older page's bytes, so it is cleared here; its
    // capacity stays.
    content_.clear();
    state_ = {};
    saved_.clear();
    fonts_.clear();
    images_.clear();
    widthPt_ = widthPt;
    heightPt_ = heightPt;
    // Device pixels per point: at 300 dpi one pixel is 72 / 300 = 0.24 pt, and the matrix written
    // below maps pixel (x, y) to point (0.24x, height - 0.24y), so pixel (0, 0) is the page's
    // top-left corner.
    pixelsToPoints_ = 72.0 / dotsPerInch;
    // Device pixels from the top-left corner, y downwards: every shape
    // after this is in whole pixels.
    num(pixelsToPoints_);
    op("0 0");
    num(-pixelsToPoints_);
    op("0");
    num(heightPt);
    op("cm\n");
}

// Every token is followed by a space, so consecutive numbers and operators never run together.
void Page::op(const char* text)
{
    content_ += text;
    content_ += ' ';
}

void Page::num(int v)
{
    // Sixteen bytes hold any int in decimal, sign included.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    content_.append(buffer, end);
    content_ += ' ';
}

void Page::num(double v)
{
    // Values within 0.0005 of a whole number go out as integers, so 12.0003 becomes "12". The 2e9
    // bound keeps the cast inside int.
    const double rounded = std::round(v);
    if (std::abs(v - rounded) < 0.0005 && std::abs(rounded) < 2e9) {
        num(static_cast<int>(rounded));
        return;
    }
    char buffer[48];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3).ptr;
    // Fixed format with three decimals always has a point, so trimming stops at it: 0.24 prints
    // "0.240" and goes out as "0.24", 0.5 as "0.5".
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    content_.append(buffer, end);
    content_ += ' ';
}

void Page::setFill(platform::TColor color)
{
    // `state_` mirrors the colour PDF currently has, so repeating a colour writes nothing;
    // PushClip and PopClip save and restore it along with q and Q.
    if (state_.fill == color)
        return;
    state_.fill = color;
    // Black and white use the one-number grey operator; other colours write each channel over 255,
    // so 128 becomes 0.50196 and is written 0.502.
    if (color == platform::clBlack) {
        content_ += "0 g\n";
        return;
    }
    if (color == platform::clWhite) {
        content_ += "1 g\n";
        return;
    }
    num(platform::redOf(color) / 255.0);
    num(platform::greenOf(color) / 255.0);
    num(platform::blueOf(color) / 255.0);
    content_ += "rg\n";
}

void Page::setStroke(platform::TColor color)
{
    if (state_.stroke == color)
        return;
    state_.stroke = color;
    num(platform::redOf(color) / 255.0);
    num(platform::greenOf(color) / 255.0);
    num(platform::blueOf(color) / 255.0);
    content_ += "RG\n";
}

void Page::FillRects(std::span<const platform::Rect> rects, platform::TColor color)
{
    // clNone draws nothing; otherwise every rectangle joins one path painted by a single fill with
    // the non-zero rule.
    if (color == platform::clNone || rects.empty())
        return;
    setFill(color);
    for (const auto& r : rects) {
        num(r.Left);
        num(r.Top);
        num(r.Width());
        num(r.Height());
        content_ += "re\n";
    }
    content_ += "f\n";
}

void Page::FillCells(
    const platform::Rect& r, int columns, int rows, std::span<const std::uint8_t> bits, platform::TColor color)
{
    // An inline 1-bit image mask: the cells' bits, one per cell, in the
    // page's stream (hexadecimal, so no byte of it can end the image
    // early); a set bit paints.
    setFill(color);
    content_ += "q ";
    // The matrix maps the image's unit square onto `r`: its origin goes to the left-bottom corner
    // and the negative height turns it up, so the first row of bits lands on the top of the
    // rectangle.
    num(r.Width());
    op("0 0");
    num(-r.Height());
    num(r.Left);
    num(r.Bottom);
    content_ += "cm BI /W ";
    num(columns);
    content_ += "/H ";
    num(rows);
    // /D [1 0] inverts the mask's decoding, so a 1 bit paints in the fill colour. As for any 1-bit
    // image, each row of `bits` must start on a whole byte.
    content_ += "/IM true /BPC 1 /D [1 0] /F /AHx ID\n";
    static const char digits[] = "0123456789ABCDEF";
    for (const std::uint8_t b : bits) {
        content_ += digits[b >> 4];
        content_ += digits[b & 15];
    }
    content_ += ">\nEI Q\n";
}

void Page::DrawPath(const QPainterPath& path, platform::TColor fill, const QPen& pen)
{
    // A pen counts only when it has a style and is not fully transparent; its partial transparency
    // is otherwise ignored, since fromQColor drops alpha.
    const bool stroked = pen.style() != Qt::NoPen && pen.color().alpha() > 0;
    const bool filled = fill != platform::clNone;
    if (path.isEmpty() || (!stroked && !filled))
        return;
    if (filled)
        setFill(fill);
    if (stroked) {
        setStroke(fromQColor(pen.color()));
        // A zero-width pen, Qt's cosmetic pen, draws one unit wide, which is one device pixel
        // here.
        const double width = pen.widthF() > 0 ? pen.widthF() : 1.0;
        if (state_.lineWidth != width) {
            state_.lineWidth = width;
            num(width);
            op("w");
        }
        // Qt's flat cap maps to PDF butt cap 0, round to 1, square to projecting 2.
        const int cap = pen.capStyle() == Qt::RoundCap ? 1 : pen.capStyle() == Qt::SquareCap ? 2 : 0;
        if (state_.cap != cap) {
            state_.cap = cap;
            num(cap);
            op("J");
        }
        // Miter joins, and anything not round or bevel, map to PDF miter join 0.
        const int join = pen.joinStyle() == Qt::RoundJoin ? 1 : pen.joinStyle() == Qt::BevelJoin ? 2 : 0;
        if (state_.join != join) {
            state_.join = join;
            num(join);
            op("j");
        }
    }
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            num(e.x);
            num(e.y);
            op("m");
            break;
        case QPainterPath::LineToElement:
            num(e.x);
            num(e.y);
            op("l");
            break;
        // Qt keeps a cubic curve as this element followed by two data elements, the second control
        // point and the end point; all three become one c operator, and a curve cut short is left
        // out.
        case QPainterPath::CurveToElement: {
            if (i + 2 >= path.elementCount())
                break;
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element to = path.elementAt(i + 2);
            num(e.x);
            num(e.y);
            num(c2.x);
            num(c2.y);
            num(to.x);
            num(to.y);
            op("c");
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    // Qt's odd-even rule picks the starred PDF painting operators; the winding rule picks the
    // plain ones.
    const bool evenOdd = path.fillRule() == Qt::OddEvenFill;
    if (filled && stroked)
        content_ += evenOdd ? "B*\n" : "B\n";
    else if (filled)
        content_ += evenOdd ? "f*\n" : "f\n";
    else
        content_ += "S\n";
}

// The index is into the document's font table, so it stays valid across pages.
int Page::SelectFont(const QFont& font) { return document_.fontFor(font); }

const platform::DrawingTarget::Metrics& Page::FontMetrics(int font)
{
    return document_.fonts_[static_cast<std::size_t>(font)].metrics;
}

// Splits text into runs of UTF-16 indices, each drawn with one face. When the font's own face
// shapes the whole text with nothing missing, one run covers it; otherwise each character goes to
// the main face if it has it, or to a fallback face, and neighbouring characters with the same
// face merge. For "ab€" with a main face lacking €, the runs are [0, 2) in the main face and [2,
// 3) in the fallback.
void Page::runsOf(int font, std::u16string_view text, std::vector<Run>& runs)
{
    auto& entry = document_.fonts_[static_cast<std::size_t>(font)];
    runs.clear();
    Font* primary = document_.faces_[static_cast<std::size_t>(entry.face)].font.get();
    // A face without a usable font gives no runs, so its text draws nothing and measures zero.
    if (!primary)
        return;
    if (!primary->Shape(text).missing) {
        runs.push_back({ entry.face, 0, text.size() });
        return;
    }
    // Marks and joiners stay with the character before them.
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = text[i];
        std::size_t next = i + 1;
        // A surrogate pair is looked up as one code point, and the run then spans both code units.
        if (QChar::isHighSurrogate(c) && next < text.size() && QChar::isLowSurrogate(text[next]))
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text[next++]);
        const bool attached = !runs.empty()
            && (QChar::category(c) == QChar::Mark_NonSpacing || QChar::category(c) == QChar::Mark_Enclosing
                || c == 0x200D || c == 0xFE0F);
        // Control characters below 0x20 stay in the main face rather than triggering a fallback
        // lookup.
        const int face = attached                  ? runs.back().face
            : primary->HasCharacter(c) || c < 0x20 ? entry.face
                                                   : document_.fallbackFace(entry, c);
        if (!runs.empty() && runs.back().face == face)
            runs.back().to = next;
        else
            runs.push_back({ face, i, next });
        i = next;
    }
}

// Each run's shaped width is in font units and scaled by pixel size over the em: 1024 units of a
// 2048-unit em at 20 px is 10 px.
double Page::TextAdvance(int font, std::u16string_view text)
{
    const auto& entry = document_.fonts_[static_cast<std::size_t>(font)];
    runsOf(font, text, runs_);
    double width = 0;
    for (const Run& run : runs_) {
        Font& face = *document_.faces_[static_cast<std::size_t>(run.face)].font;
        width += static_cast<double>(face.Shape(text.substr(run.from, run.to - run.from)).width) * entry.pixelSize
            / face.UnitsPerEm();
    }
    return width;
}

void Page::glyphs(const ShapedText& shaped, std::u16string_view text, int upem, int size, double spaceStretch)
{
    // Text space is thousandths of the em: a kern or stretch of k font
    // units moves the next glyph by k * 1000 / em, subtracted.
    const double stretchUnits = spaceStretch > 0 && size > 0 ? spaceStretch * upem / size : 0;
    static const char digits[] = "0123456789ABCDEF";
    const bool positioned = shaped.kerned || stretchUnits > 0;
    content_ += positioned ? "[<" : "<";
    for (std::size_t i = 0; i < shaped.glyphs.size(); ++i) {
        const unsigned g = shaped.glyphs[i];
        // Glyph ids go out as four hex digits, two bytes each, which the Identity-H encoding
        // written in Finish reads as glyph ids directly.
        const char hex[4] = { digits[g >> 12], digits[(g >> 8) & 15], digits[(g >> 4) & 15], digits[g & 15] };
        content_.append(hex, 4);
        if (!positioned)
            continue;
        double move = shaped.kerning[i];
        // Stretch is added after each glyph whose cluster starts at a space, which widens
        // justified lines.
        if (stretchUnits > 0 && shaped.clusters[i] < text.size() && text[shaped.clusters[i]] == u' ')
            move += stretchUnits;
        if (move != 0) {
            content_ += "> ";
            num(-move * 1000.0 / upem);
            content_ += '<';
        }
    }
    content_ += positioned ? ">] TJ " : "> Tj ";
}

void Page::DrawText(
    int font, double x, double y, double degrees, platform::TColor color, std::u16string_view text, double spaceStretch)
{
    auto& entry = document_.fonts_[static_cast<std::size_t>(font)];
    if (text.empty() || color == platform::clNone)
        return;
    runsOf(font, text, runs_);
    if (runs_.empty())
        return;
    const int size = entry.pixelSize;
    setFill(color);
    // The text matrix flips the y axis again so glyphs stand upright on the downward page, and
    // starts the baseline at (x, y). At 90 degrees it is [0 -1 -1 0], so text runs upwards:
    // positive angles turn it counter-clockwise on the page.
    const auto [s, c] = turnOf(degrees);
    content_ += "BT ";
    num(c);
    num(-s);
    num(-s);
    num(-c);
    num(x);
    num(y);
    op("Tm");
    double width = 0;
    for (const Run& run : runs_) {
        const auto& face = document_.faces_[static_cast<std::size_t>(run.face)];
        // The page's own font list lets EndPage name in its resources only the faces this page
        // drew with.
        if (std::find(fonts_.begin(), fonts_.end(), face.object) == fonts_.end())
            fonts_.push_back(face.object);
        content_ += "/F";
        num(face.object);
        // The font size is the pixel size, because the page's unit is a device pixel.
        num(size);
        op("Tf");
        const std::u16string_view part = text.substr(run.from, run.to - run.from);
        const ShapedText& shaped = face.font->Shape(part);
        glyphs(shaped, part, face.font->UnitsPerEm(), size, spaceStretch);
        // The drawn width is summed for the underline and strike-out lines below.
        width += static_cast<double>(shaped.width) * size / face.font->UnitsPerEm();
    }
    content_ += "ET\n";

    // Lines of underlined or struck-out text, as Qt places them.
    if (entry.qfont.underline() || entry.qfont.strikeOut()) {
        const QFontMetricsF fm(entry.qfont);
        const double thickness = std::max(1.0, fm.lineWidth());
        // This transform turns the line along the same baseline as the text: at 90 degrees the
        // point (w, 0) maps to (x, y - w).
        QTransform turn(c, -s, s, c, x, y);
        auto line = [&](double offset) {
            QPainterPath p;
            p.addRect(QRectF(0, offset - thickness / 2, width, thickness));
            DrawPath(turn.map(p), color, QPen(Qt::NoPen));
        };
        if (entry.qfont.underline())
            line(fm.underlinePos());
        // Qt gives the underline below the baseline as a positive offset and the strike-out above
        // it, so the strike-out's offset is negated for the downward page.
        if (entry.qfont.strikeOut())
            line(-fm.strikeOutPos());
    }
}

void Page::PushClip(const QRectF& clip)
{
    // `state_` is saved with q because Q also restores the colours and line style, and the mirror
    // must match it after PopClip.
    saved_.push_back(state_);
    content_ += "q ";
    num(clip.x());
    num(clip.y());
    num(clip.width());
    num(clip.height());
    // W n makes the rectangle the clip without painting it; nested clips intersect.
    content_ += "re W n\n";
}

void Page::PopClip()
{
    // A pop with no matching push is ignored, so q and Q always stay paired.
    if (saved_.empty())
        return;
    content_ += "Q\n";
    state_ = saved_.back();
    saved_.pop_back();
}

void Page::DrawImage(const QRectF& target, const QImage& image, bool smooth)
{
    // The image is written into the file on its first use; later draws of the same image only
    // refer to it.
    const int number = document_.imageFor(image, smooth);
    if (number < 0)
        return;
    if (std::find(images_.begin(), images_.end(), number) == images_.end())
        images_.push_back(number);
    // The same flipped unit-square mapping as FillCells, so the image's top row lands at the
    // target's top edge.
    content_ += "q ";
    num(target.width());
    op("0 0");
    num(-target.height());
    num(target.x());
    num(target.y() + target.height());
    content_ += "cm /Im";
    num(number);
    content_ += "Do Q\n";
}

void Page::Unsupported(std::string_view what)
{
    // Only the first unsupported feature is kept; Finish reports it after the file is complete.
    if (document_.unsupported_.isEmpty())
        document_.unsupported_ = QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size()));
}

// ---- Document ----

Document::Document(QIODevice& out, Options options)
    : out_(out)
    , options_(std::move(options))
{
    // Levels follow zlib's 0 to 9; 0 means no pool, and page contents are written uncompressed.
    options_.compression = std::clamp(options_.compression, 0, 9);
    const unsigned cores = options_.threads > 0 ? static_cast<unsigned>(options_.threads)
                                                : std::max(1U, std::thread::hardware_concurrency());
    // Deflating a page takes a fraction of drawing it: a few workers keep
    // up, and each further thread only costs its start and its memory.
    const unsigned workers = std::clamp(cores / 2, 1U, 3U);
    maxPending_ = 2 * workers;
    if (options_.compression > 0)
        pool_ = std::make_unique<DeflatePool>(workers, options_.compression);
    // `offsets_` is indexed by object number; entry 0 stands for object 0, the free head of the
    // cross-reference table.
    offsets_.push_back(0);
    // Catalog and page tree take numbers first, so every page dictionary can name its parent
    // before the tree is written at the end.
    catalog_ = newObject();
    pagesObject_ = newObject();
    // After the version line comes a comment of bytes above 127, the usual sign to transfer tools
    // that the file holds binary data.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // One Page object is reused for every page of the document.
    page_.reset(new Page(*this));
}

// Workers may still be writing into jobs owned by `pending_`, so each is waited for before those
// jobs are freed.
Document::~Document()
{
    // An abandoned document still waits for its workers.
    if (pool_)
        for (auto& p : pending_)
            pool_->Wait(p.job.get());
}

void Document::write(const char* bytes, std::size_t size)
{
    // After the first failed write every later write is dropped; `written_` counts only written
    // bytes, which makes it each object's offset.
    if (failed_)
        return;
    const qint64 n = out_.write(bytes, static_cast<qint64>(size));
    if (n != static_cast<qint64>(size)) {
        failed_ = true;
        error_ = out_.errorString().isEmpty() ? QStringLiteral("The PDF could not be written") : out_.errorString();
        return;
    }
    written_ += n;
}

void Document::write(const QByteArray& bytes) { write(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

void Document::beginObject(int number)
{
    // `offsets_` grows to any number reached, and numbers never written keep offset 0.
    if (offsets_.size() <= static_cast<std::size_t>(number))
        offsets_.resize(static_cast<std::size_t>(number) + 1, 0);
    offsets_[static_cast<std::size_t>(number)] = written_;
    write(QByteArray::number(number) + " 0 obj\n");
}

void Document::writeStream(int number, const QByteArray& dictionary, const QByteArray& data, bool isDeflated)
{
    beginObject(number);
    // /Length is the byte count of `data` exactly as written, compressed or not.
    write("<< " + dictionary + (isDeflated ? " /Filter /FlateDecode" : "") + " /Length "
        + QByteArray::number(data.size()) + " >>\nstream\n");
    write(data);
    write("\nendstream\nendobj\n");
}

Page& Document::BeginPage(double widthPt, double heightPt, int dotsPerInch)
{
    // Any content not ended with EndPage is discarded here.
    page_->begin(widthPt, heightPt, dotsPerInch);
    return *page_;
}

// Numbers the page and its content stream now, builds the page dictionary, and hands the content
// to a deflate job; the objects themselves go out later, in order, from writeReady.
bool Document::EndPage(QString& error)
{
    Page& p = *page_;
    PendingPage pending;
    pending.pageObject = newObject();
    pending.contentObject = newObject();
    QByteArray resources = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
    if (!p.fonts_.empty()) {
        resources += " /Font <<";
        // Font names are the face's object number, /F12 for object 12, the same name DrawText
        // selects with.
        for (const int f : p.fonts_)
            resources += " /F" + QByteArray::number(f) + " " + QByteArray::number(f) + " 0 R";
        resources += " >>";
    }
    if (!p.images_.empty()) {
        resources += " /XObject <<";
        for (const int i : p.images_)
            resources += " /Im" + QByteArray::number(i) + " " + QByteArray::number(imageObjects_[i]) + " 0 R";
        resources += " >>";
    }
    resources += " >>";
    // The MediaBox is in points with two decimals.
    pending.resources = "<< /Type /Page /Parent " + QByteArray::number(pagesObject_) + " 0 R /MediaBox [0 0 "
        + QByteArray::number(p.widthPt_, 'f', 2) + " " + QByteArray::number(p.heightPt_, 'f', 2) + "] /Resources "
        + resources + " /Contents " + QByteArray::number(pending.contentObject) + " 0 R >>";
    // Finished jobs are recycled so their input and output buffers keep their size.
    if (spareJobs_.empty()) {
        pending.job = std::make_unique<DeflateJob>();
    } else {
        pending.job = std::move(spareJobs_.back());
        spareJobs_.pop_back();
    }
    // The page takes the job's old buffer, whose room it will fill again.
    pending.job->input.swap(p.content_);
    if (pool_) {
        pool_->Submit(pending.job.get());
    } else {
        // Without a pool the job is done at once, and its input is written uncompressed.
        pending.job->done = pending.job->ok = true;
    }
    pageObjects_.push_back(pending.pageObject);
    pending_.push_back(std::move(pending));
    // Waiting starts only past `maxPending_`: with 6 allowed, the seventh waiting page makes this
    // call wait for the oldest.
    writeReady(pending_.size() > maxPending_);
    if (failed_)
        error = error_;
    return !failed_;
}

// Writes the pages whose streams are ready, in order; with `wait`, at
// least the oldest, so that no more than a few pages are ever in memory.
void Document::writeReady(bool wait)
{
    while (!pending_.empty()) {
        PendingPage& p = pending_.front();
        if (pool_) {
            if (wait)
                pool_->Wait(p.job.get());
            else if (!pool_->Done(p.job.get()))
                break;
        }
        // After the oldest, only pages already done are written, and the loop stops at the first
        // unfinished one, keeping page order.
        wait = false;
        DeflateJob& job = *p.job;
        // A failed compression sets the failure EndPage and Finish report.
        if (!job.ok && !failed_) {
            failed_ = true;
            error_ = QStringLiteral("A page of the PDF could not be compressed");
        }
        beginObject(p.pageObject);
        write(p.resources + "\nendobj\n");
        beginObject(p.contentObject);
        // The pool exists exactly when compression is above 0, so the filter and the length always
        // match the bytes written next.
        write((options_.compression > 0 ? "<< /Filter /FlateDecode /Length " : "<< /Length ")
            + QByteArray::number(static_cast<qulonglong>(pool_ ? job.outputSize : job.input.size())) + " >>\nstream\n");
        if (pool_)
            write(job.output.get(), job.outputSize);
        else
            write(job.input.data(), job.input.size());
        write("\nendstream\nendobj\n");
        // The job goes back to the spares with its buffers.
        spareJobs_.push_back(std::move(p.job));
        pending_.pop_front();
    }
}

int Document::fontFor(const QFont& qfont)
{
    // The most recent font is checked first, since consecutive texts usually share one; otherwise
    // a linear scan compares QFont equality.
    if (lastFontQuery_ >= 0 && fonts_[static_cast<std::size_t>(lastFontQuery_)].qfont == qfont)
        return lastFontQuery_;
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].qfont == qfont)
            return lastFontQuery_ = static_cast<int>(i);
    FontEntry entry;
    entry.qfont = qfont;
    // Text is set by pixel size; a font given in points (a height of 0 on
    // the canvas) gets the size Qt gives it.
    entry.pixelSize = qfont.pixelSize() > 0 ? qfont.pixelSize() : std::max(1, QFontInfo(qfont).pixelSize());
    const QFontMetrics fm(qfont);
    const QFontMetricsF fmf(qfont);
    // Metrics are measured once per distinct QFont, both as integers and as floating point.
    entry.metrics = { fm.ascent(), fm.height(), fmf.ascent(), fmf.height() };
    // One PDF font per face, whatever the sizes it is set at.
    entry.face = faceFor(QRawFont::fromFont(qfont));
    // A face that cannot be embedded is reported once through Unsupported, and text set in it
    // draws nothing.
    if (!faces_[static_cast<std::size_t>(entry.face)].font)
        page_->Unsupported("a font without TrueType outlines");
    fonts_.push_back(std::move(entry));
    return lastFontQuery_ = static_cast<int>(fonts_.size() - 1);
}

// Faces match on family, style name, weight and slant; entries without a usable font are never
// matched, so each such request adds another entry.
int Document::faceFor(const QRawFont& raw)
{
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        const Font* f = faces_[i].font.get();
        if (f && f->Raw().familyName() == raw.familyName() && f->Raw().styleName() == raw.styleName()
            && f->Raw().weight() == raw.weight() && f->Raw().style() == raw.style())
            return static_cast<int>(i);
    }
    Face face;
    face.font = Font::FromRawFont(raw);
    face.object = newObject();
    // The four numbers follow the Type0 font's, and Finish relies on that order, object + 1 to
    // object + 4.
    for (int i = 0; i < 4; ++i)
        newObject(); // CID font, descriptor, font file, ToUnicode
    faces_.push_back(std::move(face));
    return static_cast<int>(faces_.size() - 1);
}

int Document::fallbackFace(FontEntry& entry, char32_t c)
{
    // The choice is cached per code point in the font entry, including a fall back to the main
    // face.
    if (auto it = entry.fallback.find(c); it != entry.fallback.end())
        return it->second;
    // The face Qt's own text layout takes for the character.
    int face = entry.face;
    QTextLayout layout(QString::fromUcs4(&c, 1), entry.qfont);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    // Qt's choice is taken only when that face can actually draw the character; otherwise the main
    // face is kept.
    if (!runs.isEmpty()) {
        const int candidate = faceFor(runs.front().rawFont());
        const Font* f = faces_[static_cast<std::size_t>(candidate)].font.get();
        if (f && f->HasCharacter(c))
            face = candidate;
    }
    entry.fallback.emplace(c, face);
    return face;
}

int Document::imageFor(const QImage& image, bool smooth)
{
    // The cache key includes `smooth`, because the same pixels with and without interpolation
    // become two image objects.
    const auto key = std::make_pair(image.cacheKey(), smooth);
    if (auto it = imageByKey_.find(key); it != imageByKey_.end())
        return it->second;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const bool alpha = image.hasAlphaChannel();
    std::string pixels;
    pixels.reserve(static_cast<std::size_t>(rgb.width()) * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), static_cast<std::size_t>(rgb.width()) * 3);
    // Image streams are always marked as deflated, so the level is at least 1 even when pages are
    // written uncompressed.
    const int level = std::max(1, options_.compression);
    int mask = 0;
    // An alpha channel goes into its own DeviceGray image, referred to as the soft mask of the
    // colour image.
    if (alpha) {
        const QImage a = image.convertToFormat(QImage::Format_Alpha8);
        std::string alphas;
        for (int y = 0; y < a.height(); ++y)
            alphas.append(reinterpret_cast<const char*>(a.constScanLine(y)), static_cast<std::size_t>(a.width()));
        mask = newObject();
        writeStream(mask,
            "/Type /XObject /Subtype /Image /Width " + QByteArray::number(a.width()) + " /Height "
                + QByteArray::number(a.height()) + " /ColorSpace /DeviceGray /BitsPerComponent 8",
            deflated(alphas, level), true);
    }
    const int object = newObject();
    writeStream(object,
        "/Type /XObject /Subtype /Image /Width " + QByteArray::number(rgb.width()) + " /Height "
            + QByteArray::number(rgb.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8"
            + (smooth ? " /Interpolate true" : "")
            + (mask ? " /SMask " + QByteArray::number(mask) + " 0 R" : QByteArray()),
        deflated(pixels, level), true);
    // The returned number indexes `imageObjects_` and names the image in pages; it is not the
    // object number.
    const int number = static_cast<int>(imageObjects_.size());
    imageObjects_.push_back(object);
    imageByKey_.emplace(key, number);
    return number;
}

namespace {
    // Page list and cross-reference table are written whenever they pass 64 KiB.
    constexpr qsizetype kFlushBytes = 64 * 1024;
} // namespace

bool Document::Finish(QString& error)
{
    // writeReady(true) waits only for the oldest page, so it is repeated until every page is out.
    writeReady(true);
    while (!pending_.empty())
        writeReady(true);
    // Fonts: every face once, cut down to what the pages used.
    int seed = 1;
    for (const auto& entry : faces_) {
        if (!entry.font)
            continue;
        Font::Embedded e;
        QString fontError;
        // A face never drawn with is skipped, and its five reserved numbers become free entries in
        // the table.
        if (!entry.font->Used()) {
            // Selected but never drawn with: a font with no glyphs is
            // still a valid resource only if never named; pages name only
            // fonts they drew with, so an empty one is left out.
            continue;
        }
        // Each embedded face gets the next seed number.
        if (!entry.font->Embed(e, fontError, seed++)) {
            error = fontError;
            return false;
        }
        const int type0 = entry.object;
        const int cid = type0 + 1;
        const int descriptor = type0 + 2;
        const int file = type0 + 3;
        const int toUnicode = type0 + 4;
        beginObject(type0);
        // Identity-H with an identity CIDToGIDMap makes the two-byte codes in the text the glyph
        // ids themselves.
        write("<< /Type /Font /Subtype /Type0 /BaseFont /" + e.baseName + " /Encoding /Identity-H /DescendantFonts ["
            + QByteArray::number(cid) + " 0 R] /ToUnicode " + QByteArray::number(toUnicode) + " 0 R >>\nendobj\n");
        beginObject(cid);
        write("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + e.baseName
            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
            + QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /DW 0 /W " + e.widths + " >>\nendobj\n");
        beginObject(descriptor);
        write("<< /Type /FontDescriptor /FontName /" + e.baseName + " /Flags " + QByteArray::number(e.flags)
            + " /FontBBox [" + QByteArray::number(e.bbox[0]) + " " + QByteArray::number(e.bbox[1]) + " "
            + QByteArray::number(e.bbox[2]) + " " + QByteArray::number(e.bbox[3]) + "] /ItalicAngle "
            + QByteArray::number(e.italicAngle) + " /Ascent " + QByteArray::number(e.ascent) + " /Descent "
            + QByteArray::number(e.descent) + " /CapHeight " + QByteArray::number(e.capHeight)
            + " /StemV 80 /FontFile2 " + QByteArray::number(file) + " 0 R >>\nendobj\n");
        const std::string fontBytes(e.fontFile.constData(), static_cast<std::size_t>(e.fontFile.size()));
        // /Length1 is the font file's size before deflating, which FontFile2 streams require.
        writeStream(file, "/Length1 " + QByteArray::number(e.fontFile.size()),
            deflated(fontBytes, std::max(1, options_.compression)), true);
        const std::string map(e.toUnicode.constData(), static_cast<std::size_t>(e.toUnicode.size()));
        writeStream(toUnicode, QByteArray(), deflated(map, std::max(1, options_.compression)), true);
    }

    beginObject(pagesObject_);
    // The page list and the cross-reference table grow with the pages: they
    // go out in pieces, so a long run's end takes no more memory than its start.
    QByteArray kids = "<< /Type /Pages /Kids [";
    for (const int p : pageObjects_) {
        kids += QByteArray::number(p) + " 0 R ";
        // std::exchange writes the collected text and leaves `kids` empty for the next piece.
        if (kids.size() > kFlushBytes)
            write(std::exchange(kids, QByteArray()));
    }
    kids += "] /Count " + QByteArray::number(static_cast<qsizetype>(pageObjects_.size())) + " >>\nendobj\n";
    write(kids);
    beginObject(catalog_);
    write("<< /Type /Catalog /Pages " + QByteArray::number(pagesObject_) + " 0 R >>\nendobj\n");
    const int info = newObject();
    beginObject(info);
    // The creation date is the current UTC time as yyyyMMddHHmmss, marked with Z.
    const QByteArray date = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    QByteArray dict = "<<\n";
    if (!options_.title.isEmpty())
        dict += "/Title " + pdfString(options_.title) + "\n";
    dict += "/Author (tagpress)\n/Subject (tagpress PDF export)\n/Creator (tagpress)\n/Producer (tagpress)\n"
            "/CreationDate (D:"
        + date + "Z)\n>>\nendobj\n";
    write(dict);

    // startxref must give the offset of the xref keyword itself.
    const std::int64_t xref = written_;
    // Entries run from 0 to the last number handed out; object 0 heads the free list with
    // generation 65535.
    QByteArray table = "xref\n0 " + QByteArray::number(nextObject_) + "\n0000000000 65535 f \n";
    for (int i = 1; i < nextObject_; ++i) {
        // An offset of 0 means the number was never written.
        const std::int64_t at
            = static_cast<std::size_t>(i) < offsets_.size() ? offsets_[static_cast<std::size_t>(i)] : 0;
        // Numbers handed out but never written (a font no page drew with)
        // are free entries.
        table += at > 0 ? QByteArray::number(static_cast<qlonglong>(at)).rightJustified(10, '0') + " 00000 n \n"
                        : QByteArray("0000000000 65535 f \n");
        if (table.size() > kFlushBytes)
            write(std::exchange(table, QByteArray()));
    }
    table += "trailer\n<< /Size " + QByteArray::number(nextObject_) + " /Root " + QByteArray::number(catalog_)
        + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n"
        + QByteArray::number(static_cast<qlonglong>(xref)) + "\n%%EOF\n";
    write(table);
    // A write failure is reported before an unsupported feature, which is reported only after the
    // whole file has been written.
    if (failed_) {
        error = error_;
        return false;
    }
    if (!unsupported_.isEmpty()) {
        error = QStringLiteral("The PDF writer cannot draw %1").arg(unsupported_);
        return false;
    }
    return true;
}

} // namespace frx::pdf
