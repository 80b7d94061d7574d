// Drawing of the barcode elements: 1,000 EAN-13 and 1,000 QR Code elements,
// each with a new text, onto a PDF page and onto a 300 dpi page image.
// Items per second are symbols per second.
#include "elements/linear/frxBarcode.h"
#include "elements/matrix/frxBarcode2D.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

constexpr int kSymbols = 1000;

// Twelve zero-padded digits that step by 7919, so each symbol differs; for example, i = 1 gives
// 400000007919. The check digit is left to the view.
QString eanText(int i) { return QString("%1").arg(400000000000LL + i * 7919LL, 12, 10, QChar('0')); }
QString qrText(int i) { return QString("ITEM-%1 tagpress stock label %2").arg(i).arg(i * 31); }

// One view is reused for all 1,000 symbols. Positions cycle over 5 columns 150 apart and 10 rows
// 100 apart; for example, i = 57 gives left 20 + 2 * 150 = 320 and top 20 + (11 % 10) * 100 = 120.
template <typename View, typename Setup> void drawAll(QPainter& painter, double scale, Setup setup)
{
    platform::Canvas canvas(painter);
    View view;
    for (int i = 0; i < kSymbols; ++i) {
        setup(view, i);
        view.SetLeft(20 + (i % 5) * 150);
        view.SetTop(20 + (i / 5 % 10) * 100);
        view.Draw(canvas, scale, scale, 0, 0);
    }
}

void setupEan(TfrxBarCodeView& v, int i)
{
    // Type, checksum and height are set on the first symbol only, because the same view keeps them
    // for every later one.
    if (i == 0) {
        v.SetBarType(frxBarcodeTypes::bcCodeEAN13);
        v.SetCalcCheckSum(true);
        v.SetHeight(60);
    }
    v.SetText(eanText(i));
}

void setupQr(TfrxBarcode2DView& v, int i)
{
    if (i == 0)
        v.SetBarType(frx2D::TfrxBarcode2DType::bcCodeQR);
    v.SetText(qrText(i)); // encodes here, as GetData does per record
}

template <typename View, typename Setup> void onPdf(benchmark::State& state, Setup setup)
{
    qsizetype pdfBytes = 0;
    for (auto _ : state) {
        // A fresh buffer, writer and painter each round, so that making a whole PDF is what gets
        // timed.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        // Scales the drawing's 96-per-inch units to the writer's resolution.
        drawAll<View>(painter, pdf.resolution() / 96.0, setup);
        painter.end();
        // Only the last round's size is kept, because each round writes the same drawing.
        pdfBytes = bytes.size();
    }
    // The size of the file is as much a result as the time it takes.
    state.counters["pdf_bytes"] = static_cast<double>(pdfBytes);
    state.SetItemsProcessed(state.iterations() * kSymbols);
}

template <typename View, typename Setup> void onImage(benchmark::State& state, Setup setup)
{
    QImage page(2480, 3508, QImage::Format_RGB32); // A4 at 300 dpi
    // 11811 dots per metre is 300 dots per inch.
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    for (auto _ : state) {
        // Cleared each round so drawing starts on a blank page. The painter ends when it leaves
        // scope at the end of the round.
        page.fill(Qt::white);
        QPainter painter(&page);
        drawAll<View>(painter, 300.0 / 96.0, setup);
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}

void BM_Ean13Elements_Pdf(benchmark::State& s) { onPdf<TfrxBarCodeView>(s, setupEan); }
void BM_Ean13Elements_Image300dpi(benchmark::State& s) { onImage<TfrxBarCodeView>(s, setupEan); }
void BM_QrElements_Pdf(benchmark::State& s) { onPdf<TfrxBarcode2DView>(s, setupQr); }
void BM_QrElements_Image300dpi(benchmark::State& s) { onImage<TfrxBarcode2DView>(s, setupQr); }

BENCHMARK(BM_Ean13Elements_Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ean13Elements_Image300dpi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QrElements_Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QrElements_Image300dpi)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps any platform already set in the environment. Offscreen lets Qt paint
    // without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
