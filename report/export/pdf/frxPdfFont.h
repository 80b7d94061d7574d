#pragma once
// One font face of a PDF: text shaped by HarfBuzz over the very font Qt
// chose for the QFont (its tables, taken through QRawFont), the glyphs a
// document used remembered with the characters they stand for, and at the
// end the face cut down to those glyphs (hb-subset, glyph ids kept) with
// its widths and a ToUnicode map, so the text stays text.
#include <QByteArray>
#include <QRawFont>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct hb_face_t;
struct hb_font_t;
struct hb_buffer_t;

namespace frx::pdf {

struct FontTables;

// A text shaped once: glyphs and their advances in font units, used both
// to measure and to draw.
struct ShapedText {
    std::vector<std::uint16_t> glyphs;
    std::vector<std::int32_t> advances; // font units, kerning included
    std::vector<std::uint32_t> clusters; // first UTF-16 index of each glyph
    // Each glyph's advance less its width in the font (kerning); all zero
    // for most texts, which then need no positioning between glyphs.
    std::vector<std::int32_t> kerning;
    bool kerned = false;
    bool missing = false; // a character the face has no glyph for
    std::int64_t width = 0; // font units
};

class Font {
public:
    // Null when the face has no tables to shape with (a bitmap font).
    static std::unique_ptr<Font> FromRawFont(const QRawFont& raw);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    [[nodiscard]] int UnitsPerEm() const { return unitsPerEm_; }
    [[nodiscard]] const QRawFont& Raw() const { return raw_; }
    [[nodiscard]] bool HasCharacter(char32_t c) const;
    // The text shaped; the few texts shaped last are kept, so measuring a
    // text and then drawing it shapes it once. The glyphs count as used by
    // the document. Valid until the next call.
    const ShapedText& Shape(std::u16string_view text);
    [[nodiscard]] bool Used() const { return !used_.empty(); }

    struct Embedded {
        QByteArray fontFile; // TrueType subset
        QByteArray widths; // the CID font's /W array
        QByteArray toUnicode; // CMap
        QByteArray baseName; // PostScript name with the subset tag
        int ascent = 0, descent = 0, capHeight = 0, italicAngle = 0, flags = 32;
        int bbox[4] = { 0, 0, 0, 0 };
    };
    // The subset of the glyphs used so far; false and an error when the
    // face cannot be subset.
    bool Embed(Embedded& out, QString& error, int tagSeed) const;

private:
    Font() = default;
    std::unique_ptr<FontTables> tables_; // read by the face as it needs them
    QRawFont raw_;
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
    hb_buffer_t* buffer_ = nullptr;
    int unitsPerEm_ = 1000;
    struct Recent {
        std::u16string text;
        ShapedText shaped;
    };
    std::vector<Recent> recent_; // a ring
    std::size_t next_ = 0;
    // glyph -> the characters it was shaped from (the first seen)
    std::unordered_map<std::uint16_t, std::u16string> used_;
    std::vector<bool> seen_ = std::vector<bool>(65536); // the keys of used_
};

} // namespace frx::pdf
