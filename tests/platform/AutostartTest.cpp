#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AutostartTest, ExecValueQuotesByTheDesktopEntryRules)
{
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/bin/pellorin", "/usr/bin/pellorin"},
        {"/home/al/My Apps/pellorin", "\"/home/al/My Apps/pellorin\""},
        {"/opt/100%/pellorin", "/opt/100%%/pellorin"},
        {"/opt/a \"b\"/pellorin", "\"/opt/a \\\\\"b\\\\\"/pellorin\""},
        {"/opt/$HOME/pellorin", "\"/opt/\\\\$HOME/pellorin\""},
        {"/opt/back\\slash/pellorin", "\"/opt/back\\\\\\\\slash/pellorin\""},
        {"/opt/it's/pellorin", "\"/opt/it's/pellorin\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Autostart::execValue(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec)) << c.program;
}

TEST(AutostartTest, EnableWritesTheEntryAndDisableRemovesIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("autostart/app.pellorin.Pellorin.desktop"));
    EXPECT_EQ(Autostart::standing(path), Autostart::Standing::disabled);
    EXPECT_FALSE(Autostart::enable(path, QStringLiteral("/home/al/My Apps/pellorin")).has_value());
    EXPECT_EQ(read(path), QByteArray("[Desktop Entry]\nType=Application\nName=Pellorin\n"
                                     "Exec=\"/home/al/My Apps/pellorin\"\nX-GNOME-Autostart-enabled=true\n"));
    EXPECT_EQ(Autostart::standing(path), Autostart::Standing::enabled);
    EXPECT_FALSE(Autostart::disable(path).has_value());
    EXPECT_FALSE(QFile::exists(path));
    // Absent is removed already.
    EXPECT_FALSE(Autostart::disable(path).has_value());
}

TEST(AutostartTest, StandingReadsTheEntry)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("entry.desktop"));
    const struct {
        QByteArray text;
        Autostart::Standing standing;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=other\n", Autostart::Standing::enabled},
        {"[Desktop Entry]\nHidden=true\n", Autostart::Standing::disabled},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", Autostart::Standing::disabled},
        {"[Other]\nHidden=true\n", Autostart::Standing::unknown},
    };
    for (const auto& c : cases) {
        write(path, c.text);
        EXPECT_EQ(Autostart::standing(path), c.standing) << c.text.constData();
    }
    QFile::remove(path);
    QDir().mkpath(path); // a folder where the file should be cannot be read
    EXPECT_EQ(Autostart::standing(path), Autostart::Standing::unknown);
}

TEST(AutostartTest, AFailedWriteGivesTheFileErrorText)
{
    QTemporaryDir folder;
    // The entry's place is taken by a folder.
    const QString path = folder.filePath(QStringLiteral("autostart/app.pellorin.Pellorin.desktop"));
    QDir().mkpath(path);
    const std::optional<QString> failure = Autostart::enable(path, QStringLiteral("/usr/bin/pellorin"));
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
}

} // namespace
