/*
 * Wraps one QRawFont for the PDF writer: a HarfBuzz face is built over tables pulled lazily from
 * the QRawFont through tableOf and cached in FontTables, and a font object at unit scale shapes
 * text with it. Shape keeps a small ring of recent results and records each newly seen glyph with
 * the characters of its cluster in used_. Embed, run once shaping is over, subsets the face to
 * those glyphs plus glyph 0 and derives the /W array, a ToUnicode CMap, a tagged base name and
 * descriptor metrics. Instances come only from FromRawFont.
 */
#include "report/export/pdf/frxPdfFont.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <map>

namespace frx::pdf {
namespace {

    // A label's texts are measured and drawn close together; a few are
    // enough to catch them, and comparing a few costs less than hashing.
    constexpr std::size_t kRecentTexts = 8;

    // Each table is fetched from the QRawFont once and cached. The tag is split big-endian into
    // four characters, so 'head' asks for "head". An empty table returns null, which HarfBuzz
    // takes as absent. The read-only blob points into the cached QByteArray with no release
    // callback; std::map nodes never move, so the data lives as long as the cache.
    hb_blob_t* tableOf(hb_face_t*, hb_tag_t tag, void* user)
    {
        auto* tables = static_cast<std::pair<QRawFont*, std::map<hb_tag_t, QByteArray>*>*>(user);
        auto& cache = *tables->second;
        auto it = cache.find(tag);
        if (it == cache.end()) {
            const char name[4] = { static_cast<char>(tag >> 24), static_cast<char>(tag >> 16),
                static_cast<char>(tag >> 8), static_cast<char>(tag) };
            it = cache.emplace(tag, tables->first->fontTable(name)).first;
        }
        if (it->second.isEmpty())
            return nullptr;
        return hb_blob_create(it->second.constData(), static_cast<unsigned>(it->second.size()), HB_MEMORY_MODE_READONLY,
            nullptr, nullptr);
    }

    // Only the low 16 bits are written, as uppercase hex with the lowest nibble last; 0x1F3 gives
    // "01F3".
    QByteArray hex4(unsigned v)
    {
        static const char digits[] = "0123456789ABCDEF";
        QByteArray out(4, '0');
        for (int i = 3; i >= 0; --i, v >>= 4)
            out[i] = digits[v & 15];
        return out;
    }

    // A PostScript name keeps printable ASCII other than the PDF delimiters.
    QByteArray cleanName(const QByteArray& in)
    {
        QByteArray out;
        for (const char c : in)
            if (c > 32 && c < 127 && !QByteArrayView("()<>[]{}/%#").contains(c))
                out += c;
        // A face with no usable name characters still gets the base name "Font".
        return out.isEmpty() ? QByteArray("Font") : out;
    }

} // namespace

// Heap-allocated and owned by Font, so the address of user handed to the face stays fixed; the
// pair points back into this same struct.
struct FontTables {
    QRawFont raw;
    std::map<hb_tag_t, QByteArray> tables;
    std::pair<QRawFont*, std::map<hb_tag_t, QByteArray>*> user { &raw, &tables };
};

std::unique_ptr<Font> Font::FromRawFont(const QRawFont& raw)
{
    // Faces without a glyf table are refused, which covers bitmap faces and CFF-outline faces
    // alike.
    if (!raw.isValid() || raw.fontTable("head").isEmpty() || raw.fontTable("glyf").isEmpty())
        return nullptr;
    std::unique_ptr<Font> f(new Font);
    f->raw_ = raw;
    f->tables_ = std::make_unique<FontTables>();
    f->tables_->raw = raw;
    f->face_ = hb_face_create_for_tables(tableOf, &f->tables_->user, nullptr);
    f->unitsPerEm_ = static_cast<int>(hb_face_get_upem(f->face_));
    if (f->unitsPerEm_ <= 0)
        return nullptr;
    f->font_ = hb_font_create(f->face_);
    // A scale equal to the units per em makes every advance and metric come back in plain font
    // units.
    hb_font_set_scale(f->font_, f->unitsPerEm_, f->unitsPerEm_);
    f->buffer_ = hb_buffer_create();
    f->recent_.reserve(kRecentTexts);
    return f;
}

Font::~Font()
{
    hb_buffer_destroy(buffer_);
    hb_font_destroy(font_);
    hb_face_destroy(face_);
}

bool Font::HasCharacter(char32_t c) const
{
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font_, c, &glyph) && glyph != 0;
}

const ShapedText& Font::Shape(std::u16string_view text)
{
    // A cache hit returns at once; its glyphs were recorded when it was first shaped.
    for (const auto& r : recent_)
        if (r.text == text)
            return r.shaped;
    // recent_ was reserved for kRecentTexts, so filling it never reallocates; once full, next_
    // wraps and the ninth text overwrites the first.
    if (recent_.size() < kRecentTexts)
        recent_.emplace_back();
    Recent& slot = recent_[next_];
    next_ = (next_ + 1) % kRecentTexts;
    slot.text.assign(text);
    ShapedText& shaped = slot.shaped;
    shaped.width = 0;
    shaped.kerned = shaped.missing = false;
    hb_buffer_clear_contents(buffer_);
    // The whole text is the item, so cluster values are UTF-16 indices into text.
    hb_buffer_add_utf16(buffer_, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
        static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buffer_);
    hb_shape(font_, buffer_, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    shaped.glyphs.resize(count);
    shaped.advances.resize(count);
    shaped.clusters.resize(count);
    shaped.kerning.resize(count);
    // Right-to-left runs come out in visual order; the clusters say which
    // characters each glyph stands for either way.
    for (unsigned i = 0; i < count; ++i) {
        shaped.glyphs[i] = static_cast<std::uint16_t>(info[i].codepoint);
        shaped.advances[i] = pos[i].x_advance;
        shaped.clusters[i] = info[i].cluster;
        shaped.width += pos[i].x_advance;
        // With a shaped advance of 580 and a nominal advance of 600, the kerning is -20.
        shaped.kerning[i] = pos[i].x_advance - hb_font_get_glyph_h_advance(font_, info[i].codepoint);
        shaped.kerned = shaped.kerned || shaped.kerning[i] != 0;
        shaped.missing = shaped.missing || info[i].codepoint == 0;
    }
    for (unsigned i = 0; i < count; ++i) {
        const std::uint16_t glyph = shaped.glyphs[i];
        // seen_ has one bit per 16-bit glyph id, so the first characters seen for a glyph are kept
        // and later texts never change them.
        if (seen_[glyph])
            continue;
        seen_[glyph] = true;
        // Only the first glyph of a cluster carries its characters; the others get an empty
        // string, which the ToUnicode map leaves out.
        const bool firstOfCluster = i == 0 || info[i - 1].cluster != info[i].cluster;
        if (!firstOfCluster) {
            used_.emplace(glyph, std::u16string());
            continue;
        }
        // The cluster runs to the next larger cluster value.
        std::uint32_t end = static_cast<std::uint32_t>(text.size());
        // The cluster ends at the smallest larger cluster value anywhere in the run, which also
        // holds for right-to-left visual order. With clusters 0,0,2,3 in a text of 5, the first
        // glyph covers characters 0–1 and the last covers 3–4.
        for (unsigned j = 0; j < count; ++j)
            if (info[j].cluster > info[i].cluster)
                end = std::min(end, info[j].cluster);
        used_.emplace(glyph, std::u16string(text.substr(info[i].cluster, end - info[i].cluster)));
    }
    return shaped;
}

bool Font::Embed(Embedded& out, QString& error, int tagSeed) const
{
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) {
        error = QStringLiteral("The font subset cannot be made (out of memory)");
        return false;
    }
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    // Glyph 0 is always kept, even when no text needed it.
    hb_set_add(glyphs, 0);
    for (const auto& [glyph, text] : used_)
        hb_set_add(glyphs, glyph);
    // Glyph ids stay as the content streams name them; a PDF needs no
    // hinting, layout or name tables of its own.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : { "GSUB", "GPOS", "GDEF", "kern", "morx", "DSIG", "VORG" })
        hb_set_add(drop, hb_tag_from_string(tag, 4));
    hb_face_t* subset = hb_subset_or_fail(face_, input);
    hb_subset_input_destroy(input);
    if (!subset) {
        error = QStringLiteral("The font \"%1\" cannot be subset for the PDF").arg(raw_.familyName());
        return false;
    }
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    out.fontFile = QByteArray(data, static_cast<qsizetype>(length));
    hb_blob_destroy(blob);
    hb_face_destroy(subset);
    if (out.fontFile.isEmpty()) {
        error = QStringLiteral("The font \"%1\" cannot be subset for the PDF").arg(raw_.familyName());
        return false;
    }

    // Widths and metrics go to PDF glyph space of 1000 per em; with 2048 units per em, an advance
    // of 1229 becomes 600.
    const double k = 1000.0 / unitsPerEm_;
    auto scaled = [k](double v) { return static_cast<int>(std::lround(v * k)); };
    std::vector<std::uint16_t> order;
    order.reserve(used_.size());
    for (const auto& entry : used_)
        order.push_back(entry.first);
    std::sort(order.begin(), order.end());

    // One "glyph [width]" entry per used glyph in ascending order, e.g. "[3 [600] 17 [556] ]".
    out.widths = "[";
    for (const std::uint16_t g : order)
        out.widths
            += QByteArray::number(g) + " [" + QByteArray::number(scaled(hb_font_get_glyph_h_advance(font_, g))) + "] ";
    out.widths += "]";

    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<std::uint16_t, const std::u16string*>> mapped;
    for (const std::uint16_t g : order) {
        const auto& text = used_.at(g);
        if (!text.empty())
            mapped.emplace_back(g, &text);
    }
    // Mappings go out in blocks of at most 100, as a CMap bfchar block allows. Each entry maps the
    // glyph to its characters in UTF-16 hex, e.g. "<0011> <0066006C>" for a glyph shaped from
    // "fl".
    for (std::size_t at = 0; at < mapped.size(); at += 100) {
        const std::size_t n = std::min<std::size_t>(100, mapped.size() - at);
        map += QByteArray::number(static_cast<qulonglong>(n)) + " beginbfchar\n";
        for (std::size_t i = at; i < at + n; ++i) {
            map += "<" + hex4(mapped[i].first) + "> <";
            for (const char16_t c : *mapped[i].second)
                map += hex4(c);
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    out.toUnicode = map;

    // The buffer starts zeroed, so a face without a PostScript name yields an empty string and
    // cleanName turns it into "Font".
    char name[128] = {};
    unsigned size = sizeof(name);
    hb_ot_name_get_utf8(face_, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name);
    QByteArray base = cleanName(QByteArray(name));
    QByteArray tag(6, 'A');
    // The seed is multiplied in 32-bit unsigned arithmetic and read off as six base-26 letters,
    // lowest first. Equal seeds give equal tags; seed 0 gives "AAAAAA".
    unsigned seed = static_cast<unsigned>(tagSeed) * 2654435761U;
    for (int i = 0; i < 6; ++i, seed /= 26)
        tag[i] = static_cast<char>('A' + seed % 26);
    out.baseName = tag + "+" + base;

    hb_position_t v = 0;
    // A missing ascender or descender leaves 0, and a missing cap height falls back to the ascent.
    if (hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &v))
        out.ascent = scaled(v);
    if (hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &v))
        out.descent = scaled(v);
    out.capHeight = hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_CAP_HEIGHT, &v) ? scaled(v) : out.ascent;
    const QByteArray head = raw_.fontTable("head");
    // Bytes 36 to 43 of head hold xMin, yMin, xMax and yMax as signed big-endian 16-bit values;
    // the size check keeps the reads inside the table.
    if (head.size() >= 44) {
        auto s16 = [&head](int at) {
            return static_cast<std::int16_t>(
                (static_cast<unsigned char>(head[at]) << 8) | static_cast<unsigned char>(head[at + 1]));
        };
        for (int i = 0; i < 4; ++i)
            out.bbox[i] = scaled(s16(36 + 2 * i));
    }
    // Any style other than normal is given an angle of -12 and the Italic flag (64) on top of
    // Nonsymbolic (32).
    out.italicAngle = raw_.style() == QFont::StyleNormal ? 0 : -12;
    out.flags = 32 | (raw_.style() == QFont::StyleNormal ? 0 : 64);
    return true;
}

} // namespace frx::pdf
