#include "report/template/frxTemplateCompat.h"

#include "platform/system/Rounding.h"
#include "report/model/frxFont.h"

#include <QObject>
#include <QRegularExpression>
#include <QVariant>
#include <cmath>

namespace frx::compat {

namespace {

    // Written by the Windows program's designer, read by nothing that prints.
    constexpr const char* kDropped[] = {
        "Version",
        "PropData", // the designer's binary extras (data set links)
        "ShowHint", "Hint", "Tag", "ParentFont",
        "Font.Charset", // text is Unicode here
        "TestLine",
        "PaperSize", // the paper's number; its size is stored as well
        "ColumnPositions.Text", "HGuides.Text", "VGuides.Text", "LargeDesignHeight", "MirrorMode",
        "ShiftMode", // bands never stretch on a label sheet
        "HightQuality", // (sic) how a picture is smoothed on screen
        "TransparentColor", // meaningful only with Transparent, below
        // How the Windows program's engine kept prepared pages, and its preview's
        // panels: nothing of a printed label.
        "EngineOptions.DoublePass", "EngineOptions.MaxMemSize", "EngineOptions.UseFileCache", "EngineOptions.TempDir",
        "EngineOptions.DestroyForms", "EngineOptions.EnableThreadSafe", "EngineOptions.UseGlobalDataSetList",
        "EngineOptions.SilentMode", "EngineOptions.NewSilentMode", "PreviewOptions.OutlineWidth",
        "PreviewOptions.OutlineVisible", "PreviewOptions.OutlineExpand", "PreviewOptions.ThumbnailVisible",
        "PreviewOptions.ZoomMode", "PreviewOptions.MDIChild", "PreviewOptions.PagesInCache",
        "PreviewOptions.ShowCaptions",
        "PrintOptions.ShowDialog", // the preview always asks
    };

    // Dropped only at the value that changes nothing.
    struct DefaultValue {
        const char* name;
        const char* value;
    };
    constexpr DefaultValue kDroppedAtDefault[] = {
        { "FillType", "ftBrush" }, // the plain fill, which Color is
        { "Frame.Style", "fsSolid" }, { "Align", "baNone" }, { "BarProperties.CodePage", "0" },
        { "Transparent", "False" }, { "Highlight.Condition", "" }, // no highlight; its font and fill go unused
    };

    // Metadata of the whole template: author, dates, description.
    constexpr const char* kDroppedPrefixes[] = { "ReportOptions." };
    // Except what the user would miss: a password the template asks for.
    constexpr const char* kNotDropped[] = { "ReportOptions.Password" };

    bool isEmptyScript(const QString& text)
    {
        static const QRegularExpression empty(
            QStringLiteral(R"(^\s*begin\s*end\s*\.\s*$)"), QRegularExpression::CaseInsensitiveOption);
        return text.trimmed().isEmpty() || empty.match(text).hasMatch();
    }

} // namespace

Foreign applyForeignProperty(QObject& object, QStringView name, const QString& text, QString& note)
{
    for (const char* n : kNotDropped)
        if (name == QLatin1String(n))
            return Foreign::No;
    for (const char* n : kDropped)
        if (name == QLatin1String(n))
            return Foreign::Dropped;
    for (const auto& d : kDroppedAtDefault)
        if (name == QLatin1String(d.name) && text == QLatin1String(d.value))
            return Foreign::Dropped;
    for (const char* prefix : kDroppedPrefixes)
        if (name.startsWith(QLatin1String(prefix)))
            return Foreign::Dropped;

    if (name.startsWith(u"Highlight.") && name != u"Highlight.Condition")
        return Foreign::Dropped; // the look of a highlight, said with its condition
    if (name == u"Memo.UTF8" || name == u"Memo.UTF8W" || name == u"Memo.Text") {
        // Older files of the Windows program's designer stored a text view's text so.
        if (object.metaObject()->indexOfProperty("Text") < 0)
            return Foreign::No;
        object.setProperty("Text", text);
        return Foreign::Applied;
    }
    if (name == u"ScriptText.Text") {
        if (!isEmptyScript(text))
            note = QStringLiteral("the template's script is not run: this engine prints from the template's "
                                  "expressions and properties only");
        return Foreign::Dropped;
    }
    if (name.startsWith(u"On") && name.size() > 2 && name[2].isUpper() && !name.contains(u'.')) {
        // An event names a procedure of the script.
        if (!text.isEmpty())
            note = QStringLiteral("the script procedure %1 of %2 is not run").arg(text, name.toString());
        return Foreign::Dropped;
    }
    if (name == u"Font.Height") {
        // The font's height in screen pixels (96 per inch); negative for
        // the character height, which is what a point size measures.
        bool ok = false;
        const double height = text.toDouble(&ok);
        auto* font = object.property("Font").value<TfrxFont*>();
        if (!ok || !font || !std::isfinite(height) || height == 0 || std::abs(height) > 10000)
            return Foreign::No;
        font->SetSize(platform::mulDiv(static_cast<std::int32_t>(std::abs(height)), 72, 96));
        return Foreign::Applied;
    }
    if (name == u"Picture.PropData") {
        // The Windows picture stream in hex: the picture class's
        // name as a short string, then (after a length on some classes) the
        // file itself. Only a PNG or JPEG file within is taken.
        if (object.metaObject()->indexOfProperty("Picture") < 0)
            return Foreign::No;
        const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
        if (bytes.isEmpty())
            return Foreign::Dropped; // no picture
        const qsizetype start = 1 + static_cast<unsigned char>(bytes[0]);
        static const QByteArray signatures[] = { QByteArray("\x89PNG\r\n\x1a\n", 8), QByteArray("\xFF\xD8\xFF", 3) };
        for (qsizetype at = start; at < bytes.size() && at <= start + 8; ++at)
            for (const QByteArray& signature : signatures)
                if (bytes.mid(at, signature.size()) == signature) {
                    object.setProperty("Picture", bytes.mid(at));
                    return Foreign::Applied;
                }
        note = QStringLiteral("the picture is stored as %1, which this engine cannot read; "
                              "save it again as PNG or JPEG")
                   .arg(QString::fromLatin1(bytes.mid(1, start - 1)));
        return Foreign::Dropped;
    }
    if (name == u"DataSet") {
        // The data set as an object reference, by its name; DataSetName,
        // stored next to it, says the same.
        if (object.metaObject()->indexOfProperty("DataSetName") < 0)
            return Foreign::No;
        if (!text.isEmpty() && object.property("DataSetName").toString().isEmpty())
            object.setProperty("DataSetName", text);
        return Foreign::Applied;
    }
    return Foreign::No;
}

bool isForeignElement(QStringView name)
{
    return name == u"Datasets" || name == u"Variables" || name == u"Style" || name == u"item";
}

} // namespace frx::compat
