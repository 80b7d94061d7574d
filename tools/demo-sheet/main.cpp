// demo-sheet: lays pictures out on one sheet with a caption above each, as
// PNG and SVG. Used by scripts/demo to show every symbology at a glance.
//   demo-sheet OUT_BASENAME CAPTION=PICTURE.png [CAPTION=PICTURE.png ...]
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>
#include <vector>

namespace {

// The decoded image sets the layout and is drawn into the PNG. The file's raw bytes are embedded
// unchanged in the SVG.
struct Cell {
    QString caption;
    QImage image;
    QByteArray png;
};

// toHtmlEscaped escapes &, <, > and double quotes, so a caption cannot break the SVG text element.
QString xmlEscaped(const QString& s) { return s.toHtmlEscaped(); }

} // namespace

int main(int argc, char** argv)
{
    // Keeps a platform already chosen in the environment and uses offscreen otherwise, so no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: demo-sheet OUT_BASENAME CAPTION=PICTURE.png ...\n");
        return 2;
    }
    std::vector<Cell> cells;
    // argv[1] is the output base name; the cells start at index 2.
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const auto eq = arg.indexOf('=');
        // eq <= 0 rejects both a missing '=' (-1) and an empty caption (0). The caption ends at
        // the first '=', so the path may contain '='.
        if (eq <= 0) {
            std::fprintf(stderr, "demo-sheet: expected CAPTION=PICTURE, got %s\n", argv[i]);
            return 2;
        }
        Cell cell { arg.left(eq), QImage(arg.mid(eq + 1)), {} };
        QFile f(arg.mid(eq + 1));
        // The image is null when the file is missing or is not a format Qt can read. The same file
        // is then read again as raw bytes.
        if (cell.image.isNull() || !f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "demo-sheet: cannot read %s\n", qPrintable(arg.mid(eq + 1)));
            return 1;
        }
        cell.png = f.readAll();
        cells.push_back(std::move(cell));
    }

    const int columns = 3;
    const int pad = 16;
    const int captionHeight = 22;
    // Columns as wide as the widest picture, each row as tall as its tallest.
    int cellWidth = 0;
    for (const auto& c : cells)
        cellWidth = std::max(cellWidth, c.image.width());
    // Ceiling division: 7 cells in 3 columns give 3 rows.
    const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
    // rowTop[r] is the top of row r, and rowTop[rows] is the sheet's height. Every entry starts at
    // pad.
    std::vector<int> rowTop(static_cast<std::size_t>(rows) + 1, pad);
    for (int r = 0; r < rows; ++r) {
        int tallest = 0;
        for (int k = r * columns; k < std::min<int>((r + 1) * columns, static_cast<int>(cells.size())); ++k)
            tallest = std::max(tallest, cells[static_cast<std::size_t>(k)].image.height());
        // With pad 16, caption 22 and a tallest picture of 100, row 0 starts at 16 and row 1 at
        // 16+22+100+16 = 154.
        rowTop[static_cast<std::size_t>(r) + 1] = rowTop[static_cast<std::size_t>(r)] + captionHeight + tallest + pad;
    }
    // Every column takes the widest picture's width. With a widest picture of 200, the sheet is
    // 3*(200+16)+16 = 664 wide, even when the last row is partly empty.
    const int width = columns * (cellWidth + pad) + pad;
    const int height = rowTop.back();

    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    QFont font("Arial");
    font.setPixelSize(14);
    p.setFont(font);
    QString svg = QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%1\" height=\"%2\">\n"
                          "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n")
                      .arg(width)
                      .arg(height);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Cell i is in column i%3 and row i/3, so cell 4 is in column 1 of row 1.
        const int x = pad + static_cast<int>(i % columns) * (cellWidth + pad);
        const int y = rowTop[i / columns];
        p.setPen(Qt::black);
        // The baseline sits 15 px below the row top, inside the 22 px caption band for the 14 px
        // font.
        p.drawText(x, y + 15, cells[i].caption);
        p.drawImage(x, y + captionHeight, cells[i].image);
        svg += QString("<text x=\"%1\" y=\"%2\" font-family=\"Arial\" font-size=\"14\">%3</text>\n")
                   .arg(x)
                   .arg(y + 15)
                   .arg(xmlEscaped(cells[i].caption));
        // The PNG goes in base64 as a data URI, so the SVG needs no other files.
        svg += QString(
            "<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" xlink:href=\"data:image/png;base64,%5\"/>\n")
                   .arg(x)
                   .arg(y + captionHeight)
                   .arg(cells[i].image.width())
                   .arg(cells[i].image.height())
                   .arg(QString::fromLatin1(cells[i].png.toBase64()));
    }
    // The painter is ended before the sheet is saved.
    p.end();
    svg += "</svg>\n";

    const QString base = QString::fromLocal8Bit(argv[1]);
    QFile svgFile(base + ".svg");
    // The PNG is saved first; if that fails, the SVG is not written.
    if (!sheet.save(base + ".png") || !svgFile.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || svgFile.write(svg.toUtf8()) < 0) {
        std::fprintf(stderr, "demo-sheet: cannot write %s.png / .svg\n", qPrintable(base));
        return 1;
    }
    return 0;
}
