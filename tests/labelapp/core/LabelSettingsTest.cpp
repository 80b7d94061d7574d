/*
 * Tests loadLabelSettings, which reads tagpress.ini from the given folder, an environment and the
 * locale's decimal separator. It returns the settings along with a list of problem strings. A
 * value that cannot be used adds one problem and leaves the default or the lower-priority source
 * in place. For the decimal separator the environment wins over the file, and the file wins over
 * the locale. When nothing is set, maxLabels is 1000000, checking before printing is on, verifying
 * is off and verify_dpi is 300.
 */
#include "labelapp/core/LabelSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using labelapp::loadLabelSettings;

TEST(LabelSettingsTest, DecimalSeparatorAndLimit)
{
    // A null ini means no file is written and a null environment means the variable is not set.
    // locale is the separator the locale would give, and separator, maxLabels and problems are the
    // expected results.
    struct Case {
        const char* note;
        QByteArray ini; // null: no file
        const char* environment; // null: not set
        char16_t locale; // the locale's separator
        char16_t separator;
        std::int64_t maxLabels;
        int problems;
    };
    // clang-format off
    const Case cases[] = {
        { "no file: the locale's separator", QByteArray(), nullptr, u',', u',', 1000000, 0 },
        { "no file, English locale", QByteArray(), nullptr, u'.', u'.', 1000000, 0 },
        { "file over locale", "[locale]\ndecimal_separator=.\n", nullptr, u',', u'.', 1000000, 0 },
        { "unquoted comma in the file", "[locale]\ndecimal_separator=,\n", nullptr, u'.', u',', 1000000, 0 },
        { "environment over file", "[locale]\ndecimal_separator=.\n", ",", u'.', u',', 1000000, 0 },
        { "empty environment value is a problem", QByteArray(), "", u',', u',', 1000000, 1 },
        { "two characters keep the default", "[locale]\ndecimal_separator=..\n", nullptr, u'.', u'.', 1000000, 1 },
        { "a digit cannot separate decimals", "[locale]\ndecimal_separator=5\n", nullptr, u'.', u'.', 1000000, 1 },
        { "bad environment keeps the file's", "[locale]\ndecimal_separator=,\n", "e", u'.', u',', 1000000, 1 },
        { "max_labels", "[labels]\nmax_labels=50\n", nullptr, u'.', u'.', 50, 0 },
        { "max_labels beyond a record count", "[labels]\nmax_labels=2147483648\n", nullptr, u'.', u'.', 1000000, 1 },
        { "max_labels not a number", "[labels]\nmax_labels=lots\n", nullptr, u'.', u'.', 1000000, 1 },
        { "max_labels zero", "[labels]\nmax_labels=0\n", nullptr, u'.', u'.', 1000000, 1 },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // Each case gets its own folder, so no file from an earlier case is read.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        if (!c.ini.isNull()) {
            QFile file(dir.filePath(QStringLiteral("tagpress.ini")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.ini);
        }
        QProcessEnvironment environment;
        if (c.environment)
            environment.insert(QStringLiteral("TAGPRESS_DECIMAL_SEPARATOR"), QString::fromUtf8(c.environment));
        // The folder is passed with a trailing slash, the same form the other tests here use.
        const auto loaded = loadLabelSettings(dir.path() + u'/', environment, c.locale);
        EXPECT_EQ(loaded.settings.decimalSeparator, c.separator);
        EXPECT_EQ(loaded.settings.maxLabels, c.maxLabels);
        // On a failure the problem texts are printed, one per line.
        EXPECT_EQ(loaded.problems.size(), c.problems) << loaded.problems.join(u'\n').toStdString();
    }
}

// A problem message names its source and key, quotes the rejected value and gives the value used
// instead.
TEST(LabelSettingsTest, ProblemNamesTheValue)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TAGPRESS_DECIMAL_SEPARATOR"), QStringLiteral("ab"));
    // The folder does not exist, so no file is read and the one problem comes from the
    // environment.
    const auto loaded = loadLabelSettings(QStringLiteral("/nonexistent/"), environment, u'.');
    ASSERT_EQ(loaded.problems.size(), 1);
    EXPECT_EQ(loaded.problems[0],
        QStringLiteral(
            "TAGPRESS_DECIMAL_SEPARATOR: decimal_separator \"ab\" is not one character that can separate decimals; "
            "using \".\""));
}

TEST(LabelSettingsTest, CheckBeforePrintingIsOnUnlessTurnedOff)
{
    struct Case {
        QByteArray ini;
        bool check;
        int problems;
    };
    // An empty file keeps checking on. "false" and "Off", even with blanks around '=', turn it
    // off, and "yes" keeps it on. "maybe" gives one problem and leaves checking on.
    for (const Case& c : { Case { "", true, 0 }, Case { "[labels]\ncheck_before_printing=false\n", false, 0 },
             Case { "[labels]\ncheck_before_printing = Off\n", false, 0 },
             Case { "[labels]\ncheck_before_printing=yes\n", true, 0 },
             Case { "[labels]\ncheck_before_printing=maybe\n", true, 1 } }) {
        SCOPED_TRACE(c.ini.toStdString());
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("tagpress.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.ini);
        file.close();
        const auto loaded = loadLabelSettings(dir.path() + u'/', QProcessEnvironment(), u'.');
        EXPECT_EQ(loaded.settings.checkBeforePrinting, c.check);
        EXPECT_EQ(loaded.problems.size(), c.problems) << loaded.problems.join(u'\n').toStdString();
    }
}

TEST(LabelSettingsTest, VerifyingIsOffUnlessTurnedOn)
{
    struct Case {
        QByteArray ini;
        bool verify;
        int dpi;
        int problems;
    };
    // "on" turns verifying on. A verify_dpi of 0, "300dpi" or 4801 each gives a problem and leaves
    // 300. "perhaps" gives a problem and leaves verifying off, which is why that case counts two
    // problems.
    for (const Case& c :
        { Case { "", false, 300, 0 }, Case { "[labels]\nverify_before_printing=true\nverify_dpi=203\n", true, 203, 0 },
            Case { "[labels]\nverify_before_printing=on\nverify_dpi=0\n", true, 300, 1 },
            Case { "[labels]\nverify_before_printing=perhaps\nverify_dpi=300dpi\n", false, 300, 2 },
            Case { "[labels]\nverify_dpi=4801\n", false, 300, 1 } }) {
        SCOPED_TRACE(c.ini.toStdString());
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("tagpress.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.ini);
        file.close();
        const auto loaded = loadLabelSettings(dir.path() + u'/', QProcessEnvironment(), u'.');
        EXPECT_EQ(loaded.settings.verifyBeforePrinting, c.verify);
        EXPECT_EQ(loaded.settings.verifyDpi, c.dpi);
        EXPECT_EQ(loaded.problems.size(), c.problems) << loaded.problems.join(u'\n').toStdString();
        // The check before printing stays as it was.
        EXPECT_TRUE(loaded.settings.checkBeforePrinting);
    }
}
