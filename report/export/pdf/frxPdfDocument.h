#pragma once
// The PDF export's own writer: pages drawn through the canvas straight into
// content streams (integer device pixels under one scaling matrix, a
// colour set once per run of shapes, a line of text one run of glyphs),
// each page's stream deflated on a worker thread while the next page is
// drawn, fonts embedded as subsets once every page is written.
#include "platform/qtgui/DrawingTarget.h"
#include "report/export/pdf/frxPdfSettings.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QIODevice;
class QRawFont;

namespace frx::pdf {

class Font;
struct ShapedText;
class Document;
class DeflatePool;
struct DeflateJob;

class Page final : public platform::DrawingTarget {
public:
    void FillRects(std::span<const platform::Rect> rects, platform::TColor color) override;
    void FillCells(const platform::Rect& r, int columns, int rows, std::span<const std::uint8_t> bits,
        platform::TColor color) override;
    void DrawPath(const QPainterPath& path, platform::TColor fill, const QPen& pen) override;
    int SelectFont(const QFont& font) override;
    const Metrics& FontMetrics(int font) override;
    double TextAdvance(int font, std::u16string_view text) override;
    void DrawText(int font, double x, double y, double degrees, platform::TColor color, std::u16string_view text,
        double spaceStretch) override;
    void PushClip(const QRectF& clip) override;
    void PopClip() override;
    void DrawImage(const QRectF& target, const QImage& image, bool smooth) override;
    void Unsupported(std::string_view what) override;

private:
    friend class Document;
    explicit Page(Document& document)
        : document_(document)
    {
    }
    void begin(double widthPt, double heightPt, int dotsPerInch);
    void setFill(platform::TColor color);
    void setStroke(platform::TColor color);
    // The text as runs of one face each: the font's own face, and for
    // characters it lacks the face Qt falls back to.
    struct Run {
        int face;
        std::size_t from, to;
    };
    void runsOf(int font, std::u16string_view text, std::vector<Run>& runs);
    void glyphs(const ShapedText& shaped, std::u16string_view text, int upem, int size, double spaceStretch);
    void num(double v);
    void num(int v);
    void op(const char* text);

    struct State {
        platform::TColor fill = -1;
        platform::TColor stroke = -1;
        double lineWidth = -1;
        int cap = -1;
        int join = -1;
    };
    Document& document_;
    std::string content_;
    State state_;
    std::vector<State> saved_;
    std::vector<int> fonts_; // document font numbers this page uses
    std::vector<int> images_; // image numbers this page uses
    std::vector<Run> runs_;
    double widthPt_ = 0;
    double heightPt_ = 0;
    double pixelsToPoints_ = 1;
};

class Document {
public:
    struct Options {
        int compression = kPdfDefaultCompression; // zlib level 0 (none) to 9
        int threads = 0; // deflating threads; 0: one per processor
        QString title;
    };
    Document(QIODevice& out, Options options);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The next page, widthPt x heightPt points, whose device pixels are
    // 1/dotsPerInch inch; valid until EndPage.
    Page& BeginPage(double widthPt, double heightPt, int dotsPerInch);
    // The page goes to a worker to be deflated and is written in turn.
    bool EndPage(QString& error);
    // Fonts, the page tree, the information and the cross-reference
    // table; false and an error when anything could not be written or a
    // page held painting the writer cannot take.
    bool Finish(QString& error);
    [[nodiscard]] const QString& UnsupportedWhat() const { return unsupported_; }

private:
    friend class Page;
    struct Face {
        std::unique_ptr<Font> font;
        int object = 0; // the Type0 font's object; the rest follow it
    };
    // A face at one size, as the canvas selects it.
    struct FontEntry {
        int face = -1;
        QFont qfont; // as the canvas asked for it
        int pixelSize = 0;
        platform::DrawingTarget::Metrics metrics;
        std::unordered_map<char32_t, int> fallback; // character -> face
    };
    struct PendingPage {
        int pageObject;
        int contentObject;
        QByteArray resources;
        std::unique_ptr<DeflateJob> job;
    };
    int newObject() { return nextObject_++; }
    void beginObject(int number);
    void write(const QByteArray& bytes);
    void write(const char* bytes, std::size_t size);
    void writeStream(int number, const QByteArray& dictionary, const QByteArray& data, bool deflated);
    void writeReady(bool all);
    int fontFor(const QFont& qfont);
    // The face of a raw font, made on first use; null font: it cannot be
    // embedded.
    int faceFor(const QRawFont& raw);
    int fallbackFace(FontEntry& entry, char32_t c);
    int imageFor(const QImage& image, bool smooth);

    QIODevice& out_;
    Options options_;
    std::int64_t written_ = 0;
    bool failed_ = false;
    QString error_;
    QString unsupported_;
    std::vector<std::int64_t> offsets_; // by object number; 0: not yet written
    int nextObject_ = 1;
    int catalog_ = 0;
    int pagesObject_ = 0;
    std::vector<int> pageObjects_;
    std::deque<PendingPage> pending_;
    std::size_t maxPending_ = 2;
    std::unique_ptr<DeflatePool> pool_;
    std::vector<std::unique_ptr<DeflateJob>> spareJobs_; // their buffers keep their capacity
    std::unique_ptr<Page> page_;
    std::vector<Face> faces_;
    std::vector<FontEntry> fonts_;
    std::map<std::pair<std::int64_t, bool>, int> imageByKey_; // QImage cache key, smooth -> image number
    std::vector<int> imageObjects_;
    int lastFontQuery_ = -1;
};

} // namespace frx::pdf
