#pragma once
// What the report fuzz targets share: the offscreen application drawing
// needs, and the round trip every file that opens must survive (saved, opened again, saved to the same
// bytes). A broken round trip aborts, which the fuzzer reports.
#include "report/engine/frxReport.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

namespace fuzz {

// Made once for the process; fonts and pictures want one.
inline void guiApplication(const char* name)
{
    static QGuiApplication* app = [name] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char* argv[] = { const_cast<char*>(name), nullptr };
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

inline QByteArray input(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A file format of the report: how it is written and read.
struct Format {
    bool (TfrxReport::*save)(QIODevice&);
    bool (TfrxReport::*load)(QIODevice&);
};

inline bool load(TfrxReport& report, const QByteArray& bytes, const Format& format)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    return (report.*format.load)(in);
}

inline QByteArray save(TfrxReport& report, bool& ok, const Format& format)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ok = (report.*format.save)(out);
    return out.data();
}

// A report that opened saves, and what it saved opens and saves again to
// the same bytes. False when the report refused to save (a text the file
// cannot carry is refused, not written).
inline bool checkRoundTrip(TfrxReport& report, const Format& format)
{
    bool ok = false;
    const QByteArray first = save(report, ok, format);
    if (!ok)
        return false;
    TfrxReport again;
    if (!load(again, first, format))
        std::abort();
    const QByteArray second = save(again, ok, format);
    if (!ok || second != first)
        std::abort();
    return true;
}

} // namespace fuzz
