// Encrypted templates: the sealed container round trip, every way a wrong
// passphrase or a changed file is refused, and the report's load and save
// through its passphrase source.
#include "report/data/frxDialogControls.h"
#include "report/engine/frxReport.h"
#include "report/template/frxCrypt.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using frx::crypt::CryptError;
using frx::crypt::Decrypt;
using frx::crypt::Encrypt;

// Cheap key derivation: the tests decrypt hundreds of times.
constexpr frx::crypt::KdfParams kFast { 10, 8, 1 };

const QByteArray kTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxDialogPage Name="Dialog1"><TfrxEditControl Name="Edit1" Text="secret layout"/></TfrxDialogPage>
  <TfrxReportPage Name="Page1"/>
</TfrxReport>
)";

std::string errorOf(const QByteArray& sealed, const QByteArray& passphrase)
{
    try {
        (void)Decrypt(sealed, passphrase);
    } catch (const CryptError& e) {
        return e.what();
    }
    return "decrypted";
}

const std::string kRefused = "the template cannot be decrypted: the passphrase is wrong or the file was changed";

TEST(TemplateCrypt, RoundTripHidesTheTextAndEachSealIsNew)
{
    const QByteArray a = Encrypt(kTemplate, "correct horse", kFast);
    const QByteArray b = Encrypt(kTemplate, "correct horse", kFast);
    EXPECT_TRUE(frx::crypt::IsEncrypted(a));
    EXPECT_FALSE(frx::crypt::IsEncrypted(kTemplate));
    EXPECT_NE(a, b); // salt and nonce are fresh
    EXPECT_FALSE(a.contains("secret layout"));
    EXPECT_EQ(Decrypt(a, "correct horse"), kTemplate);
    EXPECT_EQ(Decrypt(Encrypt({}, "p", kFast), "p"), QByteArray());
}

TEST(TemplateCrypt, AFileSealedByAnotherImplementationOpens)
{
    // tests/fuzz/corpus/decrypt/real-scrypt was sealed with Python's
    // hashlib.scrypt and cryptography's AESGCM under the passphrase "fuzz".
    QFile f(QStringLiteral(TAGPRESS_SOURCE_DIR "/tests/fuzz/corpus/decrypt/real-scrypt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray plain = Decrypt(f.readAll(), "fuzz");
    EXPECT_TRUE(plain.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>")) << plain.toStdString();
}

TEST(TemplateCrypt, WrongPassphraseChangedByteAndCutFileAreRefused)
{
    const QByteArray sealed = Encrypt(kTemplate, "correct horse", kFast);
    EXPECT_EQ(errorOf(sealed, "correct hors"), kRefused);
    EXPECT_EQ(errorOf(sealed, "Correct horse"), kRefused);
    EXPECT_EQ(errorOf(sealed, ""), "the template is encrypted and no passphrase for templates is set");

    // Every byte, every place: header, salt, nonce, body, tag.
    for (qsizetype i = 0; i < sealed.size(); ++i) {
        QByteArray changed = sealed;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        const std::string error = errorOf(changed, "correct horse");
        EXPECT_NE(error, "decrypted") << "byte " << i;
    }
    struct Case {
        QByteArray bytes;
        std::string error;
    } cases[] = {
        { sealed.left(40), "the encrypted template is cut short" },
        { sealed.left(sealed.size() - 1), kRefused },
        { sealed + "x", kRefused },
        { QByteArray(sealed).replace(8, 1, "\x02"),
            "the encrypted template has version 2, which this program does not read" },
        { QByteArray(sealed).replace(10, 1, "\x1e"),
            "the encrypted template's key derivation settings are out of range" },
        { kTemplate, "the file is not an encrypted template" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.bytes, "correct horse"), c.error);
}

TEST(TemplateCrypt, TheReportLoadsAndSavesEncryptedThroughItsPassphrase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("label.fr3"));
    QByteArray passphrase = "stockroom 7";
    TfrxReport report;
    report.SetPassphraseSource([&] { return passphrase; });
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Encrypt(kTemplate, passphrase, kFast));
    }
    ASSERT_TRUE(report.LoadFromFile(path)) << report.Errors().join(u'\n').toStdString();
    EXPECT_TRUE(report.TemplateEncrypted());
    EXPECT_EQ(report.Calc(QStringLiteral("<Dialog1.Edit1>")).toString(), QStringLiteral("secret layout"));

    // Saved back as it came: encrypted, under the same passphrase.
    ASSERT_TRUE(report.SaveToFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    f.close();
    EXPECT_TRUE(frx::crypt::IsEncrypted(written));
    EXPECT_FALSE(written.contains("secret layout"));

    // A wrong passphrase: a clear load error, and nothing half loaded.
    passphrase = "stockroom 8";
    EXPECT_FALSE(report.LoadFromFile(path));
    EXPECT_TRUE(report.Pages().empty());
    EXPECT_EQ(report::dialogPages(report).size(), 0u);
    ASSERT_EQ(report.Errors().size(), 1);
    EXPECT_EQ(
        report.Errors()[0], QStringLiteral("Cannot read file \"%1\": %2").arg(path, QString::fromStdString(kRefused)));

    // No passphrase: saving encrypted fails and leaves the old file alone.
    passphrase.clear();
    TfrxReport plain;
    plain.SetPassphraseSource([&] { return passphrase; });
    QBuffer in;
    in.setData(kTemplate);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(plain.LoadFromStream(in));
    EXPECT_FALSE(plain.SaveToFile(path, true));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);
    f.close();
    EXPECT_TRUE(plain.Errors().last().endsWith(u"no passphrase for encrypted templates is set"));

    // Asked to encrypt, then saved in the clear when asked so.
    passphrase = "p";
    ASSERT_TRUE(plain.SaveToFile(path, true));
    EXPECT_TRUE(plain.TemplateEncrypted());
    ASSERT_TRUE(plain.SaveToFile(path, false));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("<?xml"));
}

} // namespace
